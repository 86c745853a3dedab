# The one HTTP server of the test suite and the benchmarks: raw sockets on 127.0.0.1, no Qt.
find_package(Threads REQUIRED)
add_library(tavoli_test_http_server STATIC ${CMAKE_CURRENT_LIST_DIR}/http_server.cpp
    ${CMAKE_CURRENT_LIST_DIR}/http_server.h)
target_include_directories(tavoli_test_http_server PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(tavoli_test_http_server PUBLIC Threads::Threads)

# The poll() event loop the fetches of the tests without Qt wait in.
add_library(tavoli_test_poll_loop STATIC ${CMAKE_CURRENT_LIST_DIR}/poll_loop.cpp ${CMAKE_CURRENT_LIST_DIR}/poll_loop.h)
target_include_directories(tavoli_test_poll_loop PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(tavoli_test_poll_loop PUBLIC tavoli_web)
