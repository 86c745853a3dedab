# The BitTorrent metadata reader: the only target that sees libtorrent's headers.
tavoli_core_library(tavoli_torrent torrent_reader.cpp torrent_reader.h)
target_link_libraries(tavoli_torrent PRIVATE LibtorrentRasterbar::torrent-rasterbar tavoli_web)
