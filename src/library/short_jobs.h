#pragma once

class QThreadPool;

namespace melvo::library {

// The most short jobs that run at once; later ones wait for a free thread.
inline constexpr int kShortJobThreads = 4;

// The program's one pool for short one-off jobs started per request: the
// library integrity check, the preparation of a picked playlist cover and
// the like. Its bound keeps a burst of requests from starting a thread
// each. Long-lived workers keep threads of their own.
QThreadPool& short_jobs();

}  // namespace melvo::library
