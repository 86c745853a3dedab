# The regex object against std::regex on a catalogue listing page.
add_executable(regex_bench ${CMAKE_CURRENT_LIST_DIR}/regex_bench.cpp)
target_include_directories(regex_bench PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(regex_bench PRIVATE tavoli_regex benchmark::benchmark)
