#pragma once
// Slows the whole game to a tenth when a selected shot (every fourth by default) comes within
// 3 m of the goal's centre, for about six real seconds; also pauses and resumes time.

#include "engine/core/Component.h"

#include <memory>
#include <string>

namespace topbin {

class SlowMotion : public Component {
public:
    static inline std::shared_ptr<SlowMotion> share;

    bool _slowMotion = false;   ///< this shot gets slow motion
    float _slowMotionRange = 3; ///< metres from the goal's centre
    float _slowMotionTimeScale = 0.1f;

private:
    Ref<Transform> _cachedTrans;

public:
    float _slowMotionTime = 6;      ///< real seconds
    float _slowMotionTimeCount = 0; ///< real seconds elapsed

private:
    bool _slowMotionActive = false;
    int _count = 0;

public:
    std::string _mode = "Sometimes"; ///< "Sometimes" or "Always"
    int _slowMotionAfterCount = 4;   ///< every this-many-th launch; 0: every launch

private:
    float _currentTimeScale = 1;

public:
    void awake() override;
    void start() override;
    void onDestroy() override;
    void fixedUpdate() override;

    void eventShootStart();
    void reset();
    void pause();
    void unPause();
    void onChanged_SlowMotion();
    /// The pause control: on pauses, off resumes.
    void onToggle_Pause(bool paused) { paused ? pause() : unPause(); }

    bool slowMotionActive() const { return _slowMotionActive; }

    static void describe(Fields& f);
};

} // namespace topbin
