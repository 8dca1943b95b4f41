/*
 * Turns the reply to the save question into a CloseAnswer, taking whatever is neither Yes nor No
 * as KeepOpen.
 */
#include "closequestion.h"

#include "runtime/messageservice.h"

namespace orv::editors {

CloseAnswer askToSaveChanges()
{
    switch (MessageService::question(kSaveChanges, MessageButtons::YesNoCancel)) {
    case MessageAnswer::Yes:
        return CloseAnswer::SaveFirst;
    case MessageAnswer::No:
        return CloseAnswer::Close;
    default:
        return CloseAnswer::KeepOpen;
    }
}

} // namespace orv::editors
