#pragma once

#include <QString>

namespace platform {

// What a write to a settings file answers: success, or the reason it failed
// with the system's error number (errno) where one applies, so that callers
// can show "number - description" as the programs do.
struct [[nodiscard]] Outcome
{
    bool ok = true;
    int code = 0;
    QString message;

    explicit operator bool() const { return ok; }

    static Outcome success() { return {}; }
    static Outcome failure(int code, QString message)
    {
        return { false, code, std::move(message) };
    }
};

} // namespace platform
