#pragma once
#include <string>

namespace listing {

// One row of the film list. Texts are GBK, exactly as the page has them.
struct FilmRecord {
    std::string address;   // 地址: catalogue base + the film page's path (hidden column)
    std::string number;    // 序号: 1 for the first film of a fill
    std::string title;     // 片名
    std::string starring;  // 主演
    std::string type;      // 类型
    std::string region;    // 地区
    std::string released;  // 上映时间
    std::string updated;   // 更新
    std::string remark;    // 备注: "" for a category listing, "搜索" for a search (hidden column)

    static constexpr int kColumnCount = 9;
    // Column 0 to 8 in list order.
    const std::string& column(int index) const;
};

}  // namespace listing
