# The page fetch against a bare libcurl transfer of the same 1 MB page on loopback.
add_executable(fetch_bench ${CMAKE_CURRENT_LIST_DIR}/fetch_bench.cpp)
target_link_libraries(fetch_bench PRIVATE tavoli_web CURL::libcurl benchmark::benchmark tavoli_test_http_server)
