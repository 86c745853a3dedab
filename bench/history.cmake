if(NOT TAVOLI_CORE_ONLY)
    find_package(SQLite3 REQUIRED)
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    add_executable(history_bench ${CMAKE_CURRENT_LIST_DIR}/history_bench.cpp)
    target_link_libraries(history_bench PRIVATE tavoli_history_ui tavoli_history tavoli_web SQLite::SQLite3
        Qt6::Widgets benchmark::benchmark)
endif()
