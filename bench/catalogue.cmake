# The film catalogue: parsing a 30-film listing page into rows, and a category click to a filled
# film list with the demo site on loopback (through the logic alone, then through the window).
if(NOT TAVOLI_CORE_ONLY)
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    add_executable(catalogue_bench ${CMAKE_CURRENT_LIST_DIR}/catalogue_bench.cpp)
    target_include_directories(catalogue_bench PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests
        ${PROJECT_SOURCE_DIR}/tools)
    target_link_libraries(catalogue_bench PRIVATE tavoli_catalogue_ui tavoli_demo_site_lib Qt6::Widgets
        benchmark::benchmark)
endif()
