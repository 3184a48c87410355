/*
 * Turns key and mouse-button inputs into macro event lines in a MacroEditor while keeping to a
 * byte budget. startClick and insertStartClick call begin, which resets the per-recording state
 * and starts the hooks, the worker and the capture. The Sink forwards capture events to the hooks:
 * the keyboard hook's OnReceive pushes entries onto queue_, and the worker hands over the mouse
 * hook's raised flags. processPending and end drain the queue through apply. Each applied input
 * may add a delay line from pauseBefore before its event line. recordedBytes_ counts both kinds of
 * line against recordLimit_, while roomBeside keeps the bytes of owed releases free.
 */
#include "macros/macro_recorder.h"

#include <algorithm>
#include <utility>

namespace kvr {

namespace {

constexpr int kNoDelayLimit = 248;
constexpr int kDelayLimit = 244;
constexpr int kKeyLineCost = 2;
constexpr int kButtonLineCost = 1;
constexpr auto kWorkerWait = std::chrono::seconds(5);

int recordLimitFor(const RecordDelay& delay) {
    return delay.mode == RecordDelayMode::None ? kNoDelayLimit : kDelayLimit;
}

// Bytes of the delay lines a mouse event gets: one line per whole 2040 ms, then the rest.
int splitDelayCost(int milliseconds) {
    // With 5000 ms: 5000 / 2040 gives two whole lines (4080 ms) and 920 ms left over, so the cost
    // is 2 × delayByteCost(2040) + 2.
    const int whole = milliseconds / kDelayPairMs;
    return whole * delayByteCost(kDelayPairMs) + (milliseconds % kDelayPairMs > 0 ? 2 : 0);
}

}  // namespace

// Fixed appends the delay in decimal, so 50 ms gives "0150"; None, like any mode not handled
// above, ends in "00".
MacroLine recordingHeader(const RecordDelay& delay) {
    switch (delay.mode) {
        case RecordDelayMode::Recorded:
            return "10";
        case RecordDelayMode::Fixed:
            return "01" + std::to_string(delay.fixedMs);
        case RecordDelayMode::None:
            break;
    }
    return "00";
}

// Called by the capture; the keyboard hook decides what to report and its OnReceive queues it.
void MacroRecorder::Sink::keyChanged(std::uint16_t virtualKey, bool down) {
    recorder_.keyboardHook_.keyChanged(virtualKey, down);
}

// The mouse hook raises flags; the worker, woken through the hook's raised callback, moves them
// onto the queue.
void MacroRecorder::Sink::mouseButtonChanged(MouseButton button, bool down,
                                             std::optional<ScreenPoint> at) {
    recorder_.mouseHook_.buttonChanged(button, down, at);
}

MacroRecorder::MacroRecorder(InputCapture& capture, const TickClock& clock, MacroEditor& editor,
                             RecordingTarget& target)
    : capture_(capture),
      clock_(clock),
      editor_(editor),
      target_(target),
      mouseHook_(clock),
      worker_(mouseHook_, queue_) {
    // The tick is read when the hook reports the key, not when the window applies it later, so
    // measured pauses follow the real timing.
    keyboardHook_.OnReceive = [this](std::uint16_t virtualKey, int, KeyPressType type) {
        RecorderInput input;
        input.kind = RecorderInput::Kind::Key;
        input.virtualKey = virtualKey;
        input.type = type;
        input.tick = clock_.nowMs();
        queue_.push(input);
    };
    mouseHook_.setRaised([this] { worker_.wake(); });
}

// Without a prior finish(), the queued inputs and owed releases of a running recording are
// dropped; only the capture and the worker are stopped.
MacroRecorder::~MacroRecorder() {
    if (recording_) capture_.stop();
    worker_.stop();
}

// A Record click during a normal recording stops it through finish(); during an insert recording
// the Record click does nothing. recordLimit_ is set before the slot check, so even a click with
// no slot selected updates the limit the window shows.
MacroRecorder::Click MacroRecorder::startClick(int selectedSlot, const RecordDelay& delay) {
    if (recording_) {
        if (insertMode_) return Click::Ignored;
        finish();
        return Click::Stopped;
    }
    recordLimit_ = recordLimitFor(delay);
    if (selectedSlot < 0) return Click::Ignored;
    if (!begin(selectedSlot, delay, false, InsertChoice::KeyFront)) return Click::Unavailable;
    // The old lines are kept so that finish() can restore them if nothing gets recorded; then the
    // editor is cleared for the new lines.
    replaced_ = editor_.lines();
    editor_.clear();
    return Click::Started;
}

MacroRecorder::Click MacroRecorder::insertStartClick(int selectedSlot, InsertChoice choice,
                                                     const RecordDelay& delay) {
    if (recording_) {
        if (!insertMode_) return Click::Ignored;
        // Stopping an insert recording applies the queued inputs but stores nothing; the inserted
        // lines stay in the editor.
        end(true);
        return Click::Stopped;
    }
    recordLimit_ = recordLimitFor(delay);
    if (selectedSlot < 0 || editor_.selectedRow() < 0 || !insertsKeys(choice))
        return Click::Ignored;
    // The macro being edited counts: what is inserted must fit beside it.
    if (macroLinesByteCost(editor_.lines()) >= recordLimit_) return Click::Full;
    if (!begin(selectedSlot, delay, true, choice)) return Click::Unavailable;
    return Click::Started;
}

bool MacroRecorder::finish() {
    if (!recording_) return false;
    end(true);
    // Record then Stop with nothing done must not empty the macro: it stays as it was.
    if (editor_.lines().size() <= 1) {
        // std::exchange restores the old lines and empties replaced_ in one step.
        editor_.show(std::exchange(replaced_, {}));
        return true;
    }
    replaced_.clear();
    // The entry chosen at the start is the target, whatever the list shows now.
    target_.storeRecording(targetSlot_, editor_.lines());
    return true;
}

bool MacroRecorder::begin(int slot, const RecordDelay& delay, bool insert, InsertChoice choice) {
    // Inputs left over from before are discarded, so they never reach this recording.
    queue_.takeAll();
    targetSlot_ = slot;
    delay_ = delay;
    insertMode_ = insert;
    insertChoice_ = choice;
    // In insert mode, lines go after the selected row and the existing macro's bytes count toward
    // the budget; otherwise counting starts at zero.
    insertIndex_ = insert ? editor_.selectedRow() : 0;
    recordedBytes_ = insert ? macroLinesByteCost(editor_.lines()) : 0;
    lastEventTick_.reset();
    limitHit_ = false;
    stopRequested_ = false;
    lastKey_ = -1;
    keysHeld_.clear();
    openKeys_.clear();
    openButtons_.fill(false);

    mouseHook_.install();
    worker_.start();
    mouseHook_.Recording = true;
    keyboardHook_.Enabled = true;
    // If the capture fails to start, everything started here is undone in reverse order and insert
    // mode is cleared, leaving the recorder idle.
    if (!capture_.start(sink_)) {
        keyboardHook_.Enabled = false;
        mouseHook_.Recording = false;
        mouseHook_.remove();
        worker_.stop();
        insertMode_ = false;
        return false;
    }
    recording_ = true;
    return true;
}

void MacroRecorder::end(bool takeQueued) {
    // The capture is stopped first, so no new input is queued while the queue is being drained.
    capture_.stop();
    keyboardHook_.Enabled = false;
    mouseHook_.Recording = false;
    mouseHook_.remove();
    worker_.stop();
    // What happened before a Stop click still counts, unless the limit ends it first.
    std::deque<RecorderInput> queued = queue_.takeAll();
    if (takeQueued) {
        for (const RecorderInput& input : queued)
            if (apply(input)) break;
    }
    // Owed releases are appended after the queued inputs, so they come after every recorded event.
    closeOpenPresses();
    recording_ = false;
    insertMode_ = false;
    lastEventTick_.reset();
    stopRequested_ = false;
}

bool MacroRecorder::processPending() {
    if (!recording_) {
        // Inputs that arrive after a recording has ended are simply discarded.
        queue_.takeAll();
        return false;
    }
    for (const RecorderInput& input : queue_.takeAll()) {
        if (!apply(input)) continue;
        // Inputs after the one that reached the limit are dropped with the recording.
        const bool insert = insertMode_;
        end(false);
        if (!insert) target_.storeRecording(targetSlot_, editor_.lines());
        return true;
    }
    return false;
}

bool MacroRecorder::apply(const RecorderInput& input) {
    if (input.kind == RecorderInput::Kind::Key)
        return KeyboardHook1Receive(input.virtualKey, input.type, input.tick);
    return mouseFlag(input.flag, input.tick);
}

// In Recorded mode the pause is the ticks since the last event, capped at kMaxRecordedDelayMs: a
// last tick of 1000 and a current tick of 1350 give 350. A tick earlier than the last one gives 0
// rather than wrapping.
std::optional<int> MacroRecorder::pauseBefore(std::uint64_t tick) const {
    if (delay_.mode == RecordDelayMode::None || !lastEventTick_) return std::nullopt;
    if (delay_.mode == RecordDelayMode::Fixed)
        return std::clamp(delay_.fixedMs, kMinEditDelayMs, kMaxEditDelayMs);
    // A key and a button event may reach the queue out of order by a moment.
    const std::uint64_t elapsed = tick > *lastEventTick_ ? tick - *lastEventTick_ : 0;
    return static_cast<int>(std::min<std::uint64_t>(elapsed, kMaxRecordedDelayMs));
}

bool MacroRecorder::KeyboardHook1Receive(std::uint16_t virtualKey, KeyPressType type,
                                         std::uint64_t tick) {
    const MacroLine pressLine = keyEventLine(virtualKey, true);
    if (pressLine.empty()) return false;  // virtual key 0xFF
    addHeaderIfNeeded();
    // A press is taken only while recordedBytes_ stays below the limit minus 2 (no delays) or
    // minus 5 bytes: with delays and a limit of 244, a press is accepted while fewer than 239
    // bytes are used.
    const int room = delay_.mode == RecordDelayMode::None ? 2 : 5;

    enum class Direction { None, Press, Release } direction = Direction::None;
    if (type != KeyPressType::Release) {
        // A further press of a key that is down is the keyboard's auto-repeat.
        if (keysHeld_.contains(virtualKey)) return false;
        keysHeld_.insert(virtualKey);
        if (recordedBytes_ < recordLimit_ - room) {
            direction = Direction::Press;
        } else {
            // The refused press still counts as held, so its auto-repeat is ignored, and the
            // recording is asked to stop.
            limitHit_ = true;
            stopRequested_ = true;
        }
    } else {
        keysHeld_.erase(virtualKey);
        if (openKeys_.contains(virtualKey)) {
            // Its bytes were kept when the press was recorded.
            direction = Direction::Release;
        } else if (!limitHit_ || virtualKey != lastKey_) {
            if (recordedBytes_ < recordLimit_)
                direction = Direction::Release;
            else
                stopRequested_ = true;
        }
    }
    // Remembered so that the release of a press refused at the limit can be recognised.
    lastKey_ = virtualKey;

    if (direction != Direction::None) {
        const bool press = direction == Direction::Press;
        const int free = roomBeside(kKeyLineCost, press, !press && openKeys_.contains(virtualKey));
        if (free < 0) {
            // Not even the event fits beside the releases still owed.
            if (press) limitHit_ = true;
            stopRequested_ = true;
            direction = Direction::None;
        } else {
            if (std::optional<int> pause = pauseBefore(tick)) {
                int d = *pause;
                // A pause that costs more than the free bytes is cut to the longest pause that
                // fits; a negative result adds no delay line.
                if (delayByteCost(d) > free) d = longestDelayWithin(free);
                if (d >= 0) addLine(delayEventLine(d), delayByteCost(d));
            }
            // In None mode lastEventTick_ stays empty, so pauseBefore keeps returning no pause.
            if (delay_.mode != RecordDelayMode::None) lastEventTick_ = tick;
            addLine(press ? pressLine : keyEventLine(virtualKey, false), kKeyLineCost);
            if (press)
                openKeys_.insert(virtualKey);
            else
                openKeys_.erase(virtualKey);
        }
    }
    return recordedBytes_ > recordLimit_ || stopRequested_;
}

bool MacroRecorder::mouseFlag(int flag, std::uint64_t tick) {
    addHeaderIfNeeded();
    // The flag packs a button and a direction: flag / 2 is the button index, and an even flag is a
    // press, so flag 3 is button 1 released.
    const auto button = static_cast<std::size_t>(flag / 2);
    const bool press = flag % 2 == 0;
    const int free = roomBeside(kButtonLineCost, press, !press && openButtons_[button]);
    // Buttons are not held to the record limit, but the macro's bytes bind them too.
    if (free < 0) return true;
    RefreshMacroMouseTime(tick, free);
    addLine(mouseButtonEventLine(static_cast<MouseButton>(button), press), kButtonLineCost);
    openButtons_[button] = press;
    return stopRequested_;
}

void MacroRecorder::RefreshMacroMouseTime(std::uint64_t tick, int room) {
    if (std::optional<int> pause = pauseBefore(tick)) {
        int d = *pause;
        // With d 5000 and room for one whole line plus 2 bytes, whole is 1, fewer than the 2 lines
        // wanted, so rest becomes 2039 and d = 2040 + 2039 = 4079. When fewer than 2 bytes are
        // left, only the whole lines remain.
        if (splitDelayCost(d) > room) {
            const int whole = std::min(d / kDelayPairMs, room / delayByteCost(kDelayPairMs));
            const int left = room - whole * delayByteCost(kDelayPairMs);
            const int rest = whole < d / kDelayPairMs ? kDelayPairMs - 1 : d % kDelayPairMs;
            d = whole * kDelayPairMs + (left >= 2 ? rest : 0);
        }
        // Whole 2040 ms lines come first, then the remainder as one shorter line.
        for (int i = 0; i < d / kDelayPairMs; ++i)
            addLine(delayEventLine(kDelayPairMs), delayByteCost(kDelayPairMs));
        if (d % kDelayPairMs > 0)
            addLine(delayEventLine(d % kDelayPairMs), delayByteCost(d % kDelayPairMs));
    }
    if (delay_.mode != RecordDelayMode::None) lastEventTick_ = tick;
}

void MacroRecorder::addHeaderIfNeeded() {
    // The header is written with the first applied input, so in a normal recording the editor
    // stays empty until then; in insert mode the lines already exist, so no header is added.
    if (editor_.lines().empty()) editor_.appendLine(recordingHeader(delay_));
}

void MacroRecorder::addLine(MacroLine line, int cost) {
    // Every line added here counts toward the budget; the header bypasses this method and is not
    // counted.
    recordedBytes_ += cost;
    if (!insertMode_) {
        editor_.appendLine(std::move(line));
        return;
    }
    // KeyFront inserts right after the selected row, other choices one row later; each insert
    // moves the index and selection on. For example, row 3 with KeyFront puts the lines at rows 4,
    // 5 and 6.
    const int offset = insertChoice_ == InsertChoice::KeyFront ? 1 : 2;
    editor_.insertLine(static_cast<std::size_t>(insertIndex_ + offset), std::move(line));
    ++insertIndex_;
    editor_.select(insertIndex_);
}

int MacroRecorder::roomBeside(int cost, bool press, bool closes) const {
    // A press owes its release's bytes from now on; the release of a recorded press pays them.
    const int reserveAfter = reservedBytes() + (press ? cost : closes ? -cost : 0);
    return kMacroEventByteLimit - recordedBytes_ - cost - reserveAfter;
}

int MacroRecorder::reservedBytes() const {
    const auto buttons = std::count(openButtons_.begin(), openButtons_.end(), true);
    return static_cast<int>(openKeys_.size()) * kKeyLineCost +
           static_cast<int>(buttons) * kButtonLineCost;
}

void MacroRecorder::closeOpenPresses() {
    // Keys are released in ascending key order, then buttons by index; in insert mode these lines
    // land at the insert point like any other line.
    for (std::uint16_t key : openKeys_) addLine(keyEventLine(key, false), kKeyLineCost);
    openKeys_.clear();
    for (std::size_t b = 0; b < openButtons_.size(); ++b) {
        if (openButtons_[b])
            addLine(mouseButtonEventLine(static_cast<MouseButton>(b), false), kButtonLineCost);
    }
    openButtons_.fill(false);
}

}  // namespace kvr
