# The regex object: PCRE2 with JIT over GBK text decoded to UTF-8. No Qt.
tavoli_core_library(tavoli_regex
    ${CMAKE_CURRENT_LIST_DIR}/regex_object.cpp
    ${CMAKE_CURRENT_LIST_DIR}/regex_object.h
    ${CMAKE_CURRENT_LIST_DIR}/regex_gbk.cpp
    ${CMAKE_CURRENT_LIST_DIR}/regex_gbk.h)
target_link_libraries(tavoli_regex PUBLIC tavoli_web PRIVATE PkgConfig::PCRE2)
