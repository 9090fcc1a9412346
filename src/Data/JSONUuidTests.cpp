#include "Data/JSONUuid.h"

#include <QUuid>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessary {
namespace {

TEST(JSONUuid, WritesTheHyphenatedUpperCaseFormAndReadsItBack)
{
    std::vector<QUuid> ids = { QUuid(), QUuid("{ffffffff-ffff-ffff-ffff-ffffffffffff}"),
        QUuid("{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}") };
    for (int i = 0; i < 50; ++i) {
        ids.push_back(QUuid::createUuid());
    }
    for (const auto& id : ids) {
        auto text = JSONUuid::format(id);
        EXPECT_EQ(text, id.toString(QUuid::WithoutBraces).toUpper().toStdString());
        EXPECT_EQ(JSONUuid::parse(text), id);
    }
    EXPECT_EQ(JSONUuid::format(QUuid("{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}")),
        "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9");
}

} // namespace
} // namespace tessary
