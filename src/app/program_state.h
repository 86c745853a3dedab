#pragma once
#include <memory>
#include <string>

#include "catalogue/catalogue_state.h"
#include "catalogue/history_store.h"
#include "page/page_document.h"
#include "page/regex_object.h"
#include "platform/torrent_reader.h"

// The program-wide state: created in main() before the main window and destroyed
// after it, so every window may rely on it for its whole life.
struct ProgramState {
    SharedElementLists elementLists;         // pageDivs, pageTextInputs, pageButtons, ...
    PageDocument playerPage{elementLists};   // attached to the player browser by bindPlayerDocument
    TorrentRecord torrent;                   // the last imported torrent
    RegexObject listingRegex;                // listing pages and their pager line
    RegexObject filmPageRegex;               // the play-address blocks of one film page
    std::string droppedFilePath;
    std::string selectedPlaylistIndex;       // decimal text of the last BT playlist choice
    std::string pendingHistoryName;
    CatalogueState catalogue;                // kept across openings of the film list window
    HistoryStore history;                    // "bflb.edb", open for the whole run
};
