# The film catalogue: categories, paging, search and a film's play addresses, first as logic
# over a small view interface (no Qt), then the film list window that implements it.
tavoli_core_library(tavoli_catalogue_core
    ${CMAKE_CURRENT_LIST_DIR}/catalogue_addresses.cpp
    ${CMAKE_CURRENT_LIST_DIR}/catalogue_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/catalogue_texts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/category_table.cpp
    ${CMAKE_CURRENT_LIST_DIR}/listing_parser.cpp
    ${CMAKE_CURRENT_LIST_DIR}/page_number.cpp)
target_link_libraries(tavoli_catalogue_core PUBLIC tavoli_web tavoli_regex tavoli_config)

if(NOT TAVOLI_CORE_ONLY)
    # The list view in which the film list and history windows know the row the user picked.
    tavoli_ui_library(tavoli_pick_list ${CMAKE_CURRENT_LIST_DIR}/pick_list.cpp ${CMAKE_CURRENT_LIST_DIR}/pick_list.h)
    target_link_libraries(tavoli_pick_list PUBLIC Qt6::Widgets)

    tavoli_ui_library(tavoli_catalogue_ui
        ${CMAKE_CURRENT_LIST_DIR}/category_label.cpp
        ${CMAKE_CURRENT_LIST_DIR}/cell_text.cpp
        ${CMAKE_CURRENT_LIST_DIR}/film_list_window.cpp
        ${CMAKE_CURRENT_LIST_DIR}/page_number_model.cpp)
    target_link_libraries(tavoli_catalogue_ui PUBLIC tavoli_catalogue_core Qt6::Widgets tavoli_skin tavoli_pick_list
        PRIVATE tavoli_screen_placement)
endif()
