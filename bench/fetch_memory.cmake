# Peak memory of the running program while a page larger than the fetch's cap arrives.
if(NOT TAVOLI_CORE_ONLY)
    add_executable(fetch_memory_bench ${CMAKE_CURRENT_LIST_DIR}/fetch_memory_bench.cpp)
    target_link_libraries(fetch_memory_bench PRIVATE tavoli_test_http_server)
    target_compile_definitions(fetch_memory_bench PRIVATE TAVOLI_EXECUTABLE="$<TARGET_FILE:tavoli>")
    add_dependencies(fetch_memory_bench tavoli)
endif()
