/*
 * Picks one of two fixed texts by the reason the game is offline and puts it on a label, checked
 * on enabling and on every update.
 */
#include "game/ads/ConnectionPanel.h"

#include "engine/Engine.h"

namespace topbin {

const char* ConnectionPanel::explanation(bool forcedOffline) {
    if (forcedOffline)
        return "The game was started with --offline,\n"
               "so it waits here for a connection.\n"
               "\n"
               "To play, start it again with --online.";
    return "The game needs an internet connection\n"
           "and waits here until one is up.\n"
           "\n"
           "Connect to a network, or start the game\n"
           "again with --online to play without one.";
}

void ConnectionPanel::onEnable() { write(); }

void ConnectionPanel::update() { write(); }

void ConnectionPanel::write() {
    const bool forced = engine().connectivity().forced() == false;
    // shownForced_ starts empty, so the first pass writes the text and later ones only when the
    // cause changes; a missing label leaves it unset for a later try.
    if (!message || shownForced_ == forced) return;
    shownForced_ = forced;
    message->text = explanation(forced);
}

void ConnectionPanel::describe(Fields& f) { f.field("message", &ConnectionPanel::message); }

} // namespace topbin
