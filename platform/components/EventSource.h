#pragma once

#include <algorithm>
#include <vector>

namespace platform {

// The events of a component: the object keeps one EventSource per observer
// interface, clients subscribe an observer, and the object calls notify with
// the event to raise. An observer may unsubscribe itself, or another one, from
// inside an event; it is then not called again.
template<class Observer> class EventSource
{
public:
    void subscribe(Observer *observer)
    {
        if (observer
            && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
            m_observers.push_back(observer);
    }

    void unsubscribe(Observer *observer)
    {
        m_observers.erase(
            std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
    }

    bool empty() const { return m_observers.empty(); }

    template<class Event> void notify(Event &&event)
    {
        const std::vector<Observer *> snapshot = m_observers;
        for (Observer *observer : snapshot) {
            if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
                event(*observer);
        }
    }

private:
    std::vector<Observer *> m_observers;
};

} // namespace platform
