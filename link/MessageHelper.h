#pragma once

#include "link/GameConnector.h"
#include "messages/base.h"

// Builds the outgoing ProtoPackage and writes it on the connector.
struct MessageHelper {
    // A package with command and action and nothing in the one-of (a request without a body).
    static void SendMessage(GameConnector& connector, int command, int action) {
        Core::Proto::ProtoPackage package;
        package.SetCommand(command);
        package.SetAction(action);
        connector.Send(package);
    }

    // The message serialised into the package's data, present even when it serialises to no bytes.
    template <class Message>
    static void SendMessage(GameConnector& connector, int command, int action, const Message& message) {
        Core::Proto::ProtoPackage package;
        package.SetCommand(command);
        package.SetAction(action);
        package.SetData(message.ToByteString());
        connector.Send(package);
    }
};
