#pragma once
// The catalogue's markup patterns, as GBK bytes, and a small matcher for checking the demo pages.
#include <string>
#include <vector>

namespace demo_test {

std::string gbk(const std::string& utf8);

std::string categoryPattern();
std::string searchPattern();
std::string pagerPattern();
std::string filmPagePattern();
std::string updatePattern();

// Every match of pattern in subject, letters matched regardless of case, "." stopping at a line
// feed; each match as its groups 0..n (unset groups empty).
std::vector<std::vector<std::string>> matchAll(const std::string& pattern, const std::string& subject);

}  // namespace demo_test
