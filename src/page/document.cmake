# Page automation: the element model (pure) and its bridge to a WebEngine page.
tavoli_core_library(tavoli_page_model element_model.cpp element_model.h page_element_list.cpp page_element_list.h)

if(NOT TAVOLI_CORE_ONLY)
    # The browser-side script is compiled in as a raw string, regenerated when it changes.
    file(READ ${CMAKE_CURRENT_LIST_DIR}/page_bridge.js TAVOLI_PAGE_BRIDGE_JS)
    file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/generated/page/page_bridge_js.h
        CONTENT "#pragma once\n// Generated from src/page/page_bridge.js.\nnamespace page {\ninline constexpr const char* kPageBridgeScript = R\"TAVOLIJS(@TAVOLI_PAGE_BRIDGE_JS@)TAVOLIJS\";\n}\n"
        @ONLY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/page_bridge.js)

    tavoli_core_library(tavoli_page page_document.cpp page_document.h page_bridge.cpp page_bridge.h)
    target_include_directories(tavoli_page PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
    target_link_libraries(tavoli_page PUBLIC tavoli_page_model Qt6::Core Qt6::WebEngineCore PRIVATE tavoli_web)
endif()
