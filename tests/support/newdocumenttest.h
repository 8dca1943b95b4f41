#pragma once

// For the view suites, which link the document control: a new document in a scratch working folder,
// as the program starts one. A fixture that adds members holding on to the document resets them
// before calling TearDown() here.

#include "app/orvanta.h"
#include "logic/control/uo_bjd.h"
#include "runtime/postqueue.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

class NewDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        orv::resetGlobals();
        ASSERT_TRUE(work.isValid());
        orv::globals().as_tempname = work.path();
        doc = std::make_unique<orv::uo_bjd>();
        doc->ue_newfile();
        orv::PostQueue::drain();
    }

    void TearDown() override
    {
        doc.reset();
        orv::PostQueue::drain();
        orv::resetGlobals();
    }

    QTemporaryDir work;
    std::unique_ptr<orv::uo_bjd> doc;
};

} // namespace testsupport
