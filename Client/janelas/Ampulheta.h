#pragma once

#include <QCursor>
#include <QGuiApplication>

// The hourglass while the program works; the normal pointer comes back however
// the work ends, or earlier through restaurar() (before a message box).
class Ampulheta
{
public:
    Ampulheta() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Ampulheta() { restaurar(); }
    Ampulheta(const Ampulheta &) = delete;
    Ampulheta &operator=(const Ampulheta &) = delete;

    void restaurar()
    {
        if (m_ativa)
            QGuiApplication::restoreOverrideCursor();
        m_ativa = false;
    }

private:
    bool m_ativa = true;
};
