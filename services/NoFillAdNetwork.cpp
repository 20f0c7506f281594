/** @file NoFillAdNetwork.cpp */
#include "services/NoFillAdNetwork.h"

// Answers load and show requests with the listener's failure callback before the call returns; a
// null listener gets no answer.
void NoFillAdNetwork::Load(AdFormat format, const std::string& /*unit*/, AdListener* listener) {
    if (listener != nullptr) {
        listener->OnAdFailedToLoad(format, kNoFill);
    }
}

void NoFillAdNetwork::Show(AdFormat format, const std::string& /*unit*/, AdListener* listener) {
    if (listener != nullptr) {
        listener->OnAdFailedToShow(format, kNoFill);
    }
}
