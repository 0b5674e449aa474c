#pragma once

// The two timers that send the queue of the calling thread: the queue timer
// takes the oldest mail and connects to the first server; the step timer
// moves that mail's SMTP dialogue on by one step per tick.
namespace modPosteronTimer {

// The dialogue state at which a mail ends, delivered or not.
inline constexpr int kEndOfEmail = 13;

// Starts the queue timer; false when the thread cannot run timers.
bool StartQueueTimer();
// Stops both timers and ends the mail in progress, unsent.
void StopSending();

void QueueTimerProc();
void SendTimerProc();

} // namespace modPosteronTimer
