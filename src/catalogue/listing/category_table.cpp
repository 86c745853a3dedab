/*
 * Holds the category labels and their catalogue ids, converted to GBK once on first use, and looks
 * up an id by exact label.
 */
#include "catalogue/listing/category_table.h"

#include "web/encoding.h"

namespace listing {

const std::vector<CategoryEntry>& categoryTable() {
    static const std::vector<CategoryEntry> table = [] {
        const std::pair<const char*, int> rows[] = {
            {"动作片", 1},  {"喜剧片", 2},  {"爱情片", 3},  {"科幻片", 4}, {"恐怖片", 5},
            {"剧情片", 6},  {"战争片", 13}, {"其它片", 14}, {"国产剧", 9}, {"港台剧", 10},
            {"欧美剧", 11}, {"日韩剧", 12}, {"新马泰", 17},
        };
        std::vector<CategoryEntry> entries;
        for (const auto& [utf8, id] : rows) entries.push_back({web::Utf8ToGbk(utf8), id});
        return entries;
    }();
    return table;
}

int findCategoryId(const std::string& type) {
    for (const CategoryEntry& entry : categoryTable()) {
        // A linear scan in which the first equal label wins; an empty or unknown type gives 0.
        if (entry.label == type) return entry.id;
    }
    return 0;
}

}  // namespace listing
