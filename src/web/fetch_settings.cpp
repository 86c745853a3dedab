/*
 * Fills in a left-out style and title, then calls the box; no box answers 0.
 */
#include "web/fetch_settings.h"

namespace web {

int ShowNotice(const NoticeBox& box, const std::string& message, std::optional<int> style,
               std::optional<std::string> title) {
    if (!box) return 0;
    return box(message, style.value_or(0x40), title.value_or("友情提醒"));
}

}  // namespace web
