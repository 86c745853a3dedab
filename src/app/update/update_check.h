#pragma once
// The start-up check of the maker's update page, without any window.
#include <optional>
#include <string>

namespace update {

// The version text (GBK, unchanged from the page) when the update page names a version newer
// than the local 2.9; compared in single precision, so equal is not newer and "2.10" is 2.1.
std::optional<std::string> findNewerVersion(const std::string& updatePageText);

// The question put to the user, GBK: "Tavoli影视盒升级到V" + version + "了！O(∩_∩)O".
std::string updateQuestionText(const std::string& versionText);

// The title of that question, GBK: "升级吗".
std::string updateQuestionTitle();

}  // namespace update
