/*
 * Turns the events of a shot into a range of recorded frames and, on a press of the button, writes
 * the session's record for that range to a JSON file. A turn's setup frame is noted in
 * preparedAt_, passes to kickedTurn_ at the kick and to turnStart_ at the result, which is what
 * lets Save run. The setup of the following turn then fixes nextTurn_, the latest frame a save may
 * reach. Each outcome is told through say, whose panel update counts down and hides.
 */
#include "game/flow/SaveShot.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/DataFolders.h"
#include "engine/platform/FileWrite.h"
#include "engine/record/SessionRecorder.h"
#include "game/keeper/GoalDetermine.h"
#include "game/shot/Shoot.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace topbin {

void SaveShot::awake() {
    // Without a record of the session there is nothing a shot could be saved from. Listening
    // from the load on: the first turn is set up in the shot controller's start.
    if (!engine().recorder()) return;
    listening_ = true;
    Shoot::EventDidPrepareNewTurn.add(this, &SaveShot::OnPrepareNewTurn);
    Shoot::EventShoot.add(this, &SaveShot::OnShoot);
    GoalDetermine::EventFinishShoot.add(this, &SaveShot::OnFinishShoot);
}

void SaveShot::start() {
    if (_button) _button->setActive(false);
    if (_messageBox) _messageBox->setActive(false);
}

void SaveShot::onDestroy() {
    // Removes only what awake added: without a recorder at load no event was ever joined.
    if (!listening_) return;
    Shoot::EventDidPrepareNewTurn.remove(this, &SaveShot::OnPrepareNewTurn);
    Shoot::EventShoot.remove(this, &SaveShot::OnShoot);
    GoalDetermine::EventFinishShoot.remove(this, &SaveShot::OnFinishShoot);
}

void SaveShot::OnPrepareNewTurn() {
    const SessionRecorder* recorder = engine().recorder();
    if (!recorder) return;
    preparedAt_ = recorder->frame();
    // Only the first setup after a result counts as the end of the judged turn. With setups at
    // frames 100 and 400, a save runs from 100 to 400 at the latest, even when pressed at 450.
    if (turnStart_ >= 0 && nextTurn_ < 0) nextTurn_ = preparedAt_;
}

void SaveShot::OnShoot() {
    kickedTurn_ = preparedAt_ < 0 ? 0 : preparedAt_;
    turnStart_ = nextTurn_ = -1;
    if (_button) _button->setActive(false);
}

void SaveShot::OnFinishShoot(bool, Area) {
    if (kickedTurn_ < 0) return;
    turnStart_ = kickedTurn_;
    nextTurn_ = -1;
    if (_button) _button->setActive(true);
}

void SaveShot::Save() {
    SessionRecorder* recorder = engine().recorder();
    if (!recorder || turnStart_ < 0) return;
    // One result allows one attempt: the button returns only with the next result, also after a
    // failure.
    if (_button) _button->setActive(false);
    if (recorder->replaying()) {
        say("This is a replay: it saves no shots");
        return;
    }
    // Up to the press on this button (not into it), and never into the next turn.
    int64_t end = recorder->lastPressAt(recorder->frame());
    // A negative frame means no press was found, so the record runs up to now.
    if (end < 0) end = recorder->frame();
    if (nextTurn_ >= 0 && nextTurn_ < end) end = nextTurn_;
    const std::string text = sessionRecordText(recorder->excerpt(turnStart_, end));
    if (text.size() > kMaxRecordBytes) {
        say("This session is too long to save a shot from (its record would pass 16 MB)");
        return;
    }
    Result<std::string> made = makePlayerDataFolder("shots");
    if (!made) {
        say("Not saved: " + made.error());
        return;
    }
    const std::string& folder = *made;
    std::error_code ec;
    // The wall clock names the file only; the record holds no date.
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string path = folder + "/shot-" + stamp + ".json";
    // A second save within the same second gets "-2", the next "-3". With the error code passed
    // in, a failing check returns false and ends the loop instead of throwing.
    for (int n = 2; std::filesystem::exists(path, ec); ++n)
        path = folder + "/shot-" + stamp + "-" + std::to_string(n) + ".json";
    if (Status written = writeFileReplacing(path, text); !written) {
        say("Not saved: " + written.error());
        Log::error("cannot save the shot to '" + path + "': " + written.error());
        return;
    }
    Log::info("shot saved to " + path);
    // The player's own folder reads shorter from home.
    std::string shown = path;
    // The added slash keeps a home of /home/al from matching /home/alex.
    if (const char* home = std::getenv("HOME"); home && *home && shown.rfind(std::string(home) + "/", 0) == 0)
        shown = "~" + shown.substr(std::strlen(home));
    say("Shot saved to\n" + shown);
}

void SaveShot::say(const std::string& text) {
    if (_message) _message->text = text;
    if (_messageBox) _messageBox->setActive(true);
    messageLeft_ = messageSeconds;
}

void SaveShot::update() {
    if (messageLeft_ <= 0) return;
    messageLeft_ -= time().unscaledDeltaTime();
    if (messageLeft_ <= 0 && _messageBox) _messageBox->setActive(false);
}

void SaveShot::describe(Fields& f) {
    f.field("_button", &SaveShot::_button);
    f.field("_messageBox", &SaveShot::_messageBox);
    f.field("_message", &SaveShot::_message);
    f.field("messageSeconds", &SaveShot::messageSeconds);
    f.method("Save", &SaveShot::Save);
}

} // namespace topbin
