# The scaffolding the widget tests share: a private home, the modal-dialog helper and main().
if(NOT TAVOLI_CORE_ONLY)
    find_package(Qt6 REQUIRED COMPONENTS Test Widgets)
    add_library(tavoli_gui_test_support INTERFACE gui_test.h demo_endpoints.h settings_file.h)
    target_include_directories(tavoli_gui_test_support INTERFACE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(tavoli_gui_test_support INTERFACE Qt6::Widgets Qt6::Test tavoli_web tavoli_desktop
        tavoli_fetch_loop)
endif()
