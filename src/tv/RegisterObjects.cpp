/*
 * Pairs the stream ids of two collections and the string list with the functions that build them
 * from a stream.
 */
#include "tv/RegisterObjects.h"

#include "tv/TResourceCollection.h"
#include "tv/TStringCollection.h"
#include "tv/TStringList.h"

void RegisterObjects() {
    RegisterType({TStringCollection::StreamTypeId, &TStringCollection::Build});
    RegisterType({TResourceCollection::StreamTypeId, &TResourceCollection::Build});
    RegisterType({TStringList::StreamTypeId, &TStringList::Build});
}
