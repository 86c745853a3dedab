# The play rules: classifying and rewriting play addresses, without a window.
tavoli_core_library(tavoli_play
    ${CMAKE_CURRENT_LIST_DIR}/play_rules.cpp)
target_link_libraries(tavoli_play PUBLIC tavoli_web)
