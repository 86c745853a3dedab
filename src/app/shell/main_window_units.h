#pragma once
// Captions and texts of the main window's units, as the user sees them.

namespace shell {

inline constexpr const char* kTitle = "Tavoli影视盒-v2.9 稳定版";
inline constexpr const char* kTrayTip = "Tavoli影视盒V2.8测试版";
inline constexpr const char* kAddressHint =
    "在这里添加视频地址，支持http、ftp、ed2k、thunder、magnet开头的链接";
inline constexpr const char* kHint = "第一次缓冲时间要20秒，请耐心等待  \"遇302错误时点击播放切换\" ";
inline constexpr const char* kPlaylistText = "BT播放列表……     ";  // five spaces
inline constexpr const char* kPinOff = "置顶关";
inline constexpr const char* kPinOn = "置顶开";
inline constexpr const char* kMonitorOff = "监控关";
inline constexpr const char* kMonitorOn = "监控开";
inline constexpr const char* kChannels[] = {"电视直播", "爱奇艺 ", "uusee直播", "凤凰视频",
                                            "酷狗音乐", "在线电台", "留言"};

// Form geometry of 标签1, where it stays while the window leaves room for it.
inline constexpr int kHintLeft = 288;
inline constexpr int kHintTop = 568;
inline constexpr int kHintWidth = 416;
inline constexpr int kHintHeight = 24;
// The form width of 组合框2; wider where its item texts need more.
inline constexpr int kChannelListWidth = 88;

// Normal placement and outer size of the main window.
inline constexpr int kNormalLeft = 50;
inline constexpr int kNormalTop = 50;
inline constexpr int kNormalWidth = 1021;
inline constexpr int kNormalHeight = 680;

}  // namespace shell
