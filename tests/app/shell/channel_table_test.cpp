// The drop-down's item texts and the channel pages they open, without a window.
#include <gtest/gtest.h>

#include <string>

#include "app/shell/channel_controller.h"

namespace {

struct ChannelCase {
    const char* text;
    const char* path;  // "" where the text names no channel
};

TEST(ChannelPagePath, NamesThePageOfEachItemTextExactly) {
    const ChannelCase cases[] = {
        {"电视直播", "/tv/tv.html"},
        {"爱奇艺 ", "/tv/qyzx1.html"},  // the trailing space is part of the item text
        {"uusee直播", "/tv/uusee1.html"},
        {"凤凰视频", "/tv/fhsp1.html"},
        {"酷狗音乐", "/tv/kgyy1.html"},
        {"在线电台", "/tv/wldt1.html"},
        {"留言", "/book"},
        {"爱奇艺", ""},    // without its space
        {"爱奇艺  ", ""},  // two spaces
        {" 留言", ""},     // a leading space
        {"", ""},
    };
    for (const ChannelCase& c : cases) {
        SCOPED_TRACE(c.text);
        const char* found = shell::channelPagePath(c.text);
        EXPECT_EQ(std::string(found ? found : ""), c.path);
    }
}

}  // namespace
