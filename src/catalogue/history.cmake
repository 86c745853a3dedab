tavoli_core_library(tavoli_history history_store.cpp history_store.h)
target_link_libraries(tavoli_history PUBLIC tavoli_record_file PRIVATE tavoli_web)
if(NOT TAVOLI_CORE_ONLY)
    tavoli_ui_library(tavoli_history_ui history_window.cpp history_window.h)
    target_link_libraries(tavoli_history_ui PUBLIC tavoli_history Qt6::Widgets tavoli_pick_list PRIVATE tavoli_web
        tavoli_screen_placement)
endif()
