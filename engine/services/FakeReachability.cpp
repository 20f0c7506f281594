/** @file FakeReachability.cpp The double is all inline; this keeps the header/source pairing. */
#include "engine/services/FakeReachability.h"
