# The start-up update check's logic: no window, no Qt.
tavoli_core_library(tavoli_update
    ${CMAKE_CURRENT_LIST_DIR}/update_check.cpp
    ${CMAKE_CURRENT_LIST_DIR}/update_check.h)
target_link_libraries(tavoli_update PUBLIC tavoli_regex)
