#pragma once
// A test fixture whose drive is made fresh for each test.

#include "common/ScratchDrive.h"

#include <gtest/gtest.h>

template <char Letter, DriveRole Role = DriveRole::Mapped>
class ScratchDriveTest : public ::testing::Test {
protected:
    ScratchDrive Drive{Letter, Role};
};
