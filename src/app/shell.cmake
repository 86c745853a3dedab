# The windows of the application shell and the program itself.
tavoli_ui_library(tavoli_app_ui
    main_window.cpp main_window.h main_window_layout.h main_window_units.h main_view.h
    file_drop_catcher.cpp file_drop_catcher.h
    program.cpp program.h
    quitting.cpp quitting.h
    dialogs.cpp dialogs.h
    player_session.cpp player_session.h play_request.h
    logging.cpp logging.h
    play_controller.cpp play_controller.h
    clipboard_watch.cpp clipboard_watch.h
    copy_prompt.cpp copy_prompt.h
    torrent_controller.cpp torrent_controller.h
    open_controller.cpp open_controller.h
    channel_controller.cpp channel_controller.h)
target_link_libraries(tavoli_app_ui PUBLIC
    Qt6::Widgets Qt6::WebEngineWidgets
    tavoli_config tavoli_web tavoli_regex tavoli_update tavoli_play tavoli_page tavoli_skin
    tavoli_desktop tavoli_screen_placement tavoli_quit_signals tavoli_torrent tavoli_history tavoli_history_ui
    tavoli_catalogue_core tavoli_catalogue_ui tavoli_command_line)

add_executable(tavoli main.cpp)
target_link_libraries(tavoli PRIVATE tavoli_app_ui tavoli_single_instance)
set_target_properties(tavoli PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
