# The page fetch against a bare libcurl transfer of the same 1 MB page on loopback.
if(NOT TARGET PkgConfig::HTTPLIB)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET GLOBAL cpp-httplib)
endif()
add_executable(fetch_bench ${CMAKE_CURRENT_LIST_DIR}/fetch_bench.cpp)
target_link_libraries(fetch_bench PRIVATE tavoli_web CURL::libcurl benchmark::benchmark PkgConfig::HTTPLIB
    Threads::Threads)
