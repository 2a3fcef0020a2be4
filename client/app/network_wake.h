// Incoming data wakes the main loop. The toolkit's loop watches the read
// descriptors of the socket world (and the eventfd of a connection's
// inflating thread while it holds frames), below every other source in
// priority (input, timers and painting go first), and a readable one runs a
// network pass at once instead of at the next tick. A pass whose read time ran out
// with input still waiting asks for another pass the same way.
#pragma once

// Runs one network pass between ticks for context (the one handed to the
// sync); 0 when it cannot run now (a tick or another pass is under way), and
// the descriptor is then left alone until the next sync.
typedef int (*tesk_network_wake_pass)(void *context);

// Watches exactly the world's read descriptors from now on, with pass (and
// its context) as the pass to run; with input left by the last pass, asks
// for another one.
void tesk_network_wake_sync(tesk_network_wake_pass pass, void *context);
// Stops every watch.
void tesk_network_wake_stop();
// Descriptors watched now (tests).
int tesk_network_wake_count();
