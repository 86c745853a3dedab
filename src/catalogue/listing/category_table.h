#pragma once
#include <string>
#include <vector>

namespace listing {

// One category label of the film list window and the catalogue id behind it.
struct CategoryEntry {
    std::string label;  // GBK; also the label's object name
    int id = 0;
};

// The thirteen labels in lookup order; the ids are the catalogue site's and not consecutive.
const std::vector<CategoryEntry>& categoryTable();

// The id of the first row whose label equals type exactly (GBK bytes), 0 when none does.
int findCategoryId(const std::string& type);

// The start listing shown when the window opens; it has no label.
inline constexpr int kStartListingId = 15;

}  // namespace listing
