#pragma once
/// Registers the stream types of the object classes: TStringCollection, TResourceCollection
/// and TStringList.

void RegisterObjects();
