#include "Sys_TunedValue.h"

#include "os/os.h"

#include <cstring>
#include <mutex>

namespace Sys
{
namespace TunedValueDetail
{
namespace
{
// The last value reported per tunable, for the few tunables a run reports at all; when more
// report, the oldest entry makes room (and may report again).
constexpr std::size_t REPORTED_SLOTS = 32;

// Names are copied: a caller may pass a text that does not outlive the call.
constexpr std::size_t NAME_LENGTH = 64;

struct Reported
{
    char tunable[NAME_LENGTH] = {};
    double value = 0.0;
    bool nan = false;
};

struct ReportLog
{
    std::mutex mutex;
    Reported slots[REPORTED_SLOTS];
    std::size_t next = 0;
};

ReportLog& Log()
{
    static ReportLog log;
    return log;
}

// True when this tunable's last report was of this value; otherwise remembers it.
bool AlreadyReported(const char* tunable, double value)
{
    ReportLog& log = Log();
    std::lock_guard<std::mutex> lock(log.mutex);
    const bool nan = value != value;
    for (Reported& slot : log.slots)
    {
        if (std::strncmp(slot.tunable, tunable, NAME_LENGTH - 1) != 0)
            continue;
        if (slot.nan == nan && (nan || slot.value == value))
            return true;
        slot.value = value;
        slot.nan = nan;
        return false;
    }
    Reported& slot = log.slots[log.next];
    log.next = (log.next + 1) % REPORTED_SLOTS;
    std::strncpy(slot.tunable, tunable, NAME_LENGTH - 1);
    slot.tunable[NAME_LENGTH - 1] = '\0';
    slot.value = value;
    slot.nan = nan;
    return false;
}
} // namespace

void Report(const char* tunable, double value, double min, double max, const double* used)
{
    if (!tunable)
        tunable = "(unnamed)";
    if (AlreadyReported(tunable, value))
        return;
    if (used)
        OSReport("tuned value %s: %g is outside %g to %g; %g is used\n", tunable, value, min, max, *used);
    else
        OSReport("tuned value %s: %g is outside %g to %g; refused\n", tunable, value, min, max);
}
} // namespace TunedValueDetail
} // namespace Sys
