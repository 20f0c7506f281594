/** @file PlayerVariables.cpp */
#include "level/PlayerVariables.h"

// Shows the visitor the bus's handles, including those nested in its seats and view points; a
// handle added to the class needs a visit here too.
void PlayerVariables::VisitHandles(engine::HandleVisitor& visit) {
    Behaviour::VisitHandles(visit);
    for (PassengerSeat& seat : placesToSit) {
        visit(seat.placeToSit);
    }
    visit(placeForDriverToSit.placeToSit);
    for (CameraViewPoint& viewPoint : theCameraViewPoints) {
        visit(viewPoint.ToLookAtPoint);
    }
    visit(lookAtDoorViewPoint.ToLookAtPoint, pathToBus, doorAnimation, theDirectionalArrow);
}
