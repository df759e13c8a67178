/*
 * Gives each test a temporary folder with a content root and a data folder in it, and points the
 * program's global content folders at them before the test body runs.
 */
#pragma once

#include <gtest/gtest.h>

#include <fstream>

#include "foundation/FPContentFolders.h"
#include "platform/TempFolder.h"

// A content root and a data folder of their own for each test.
class ContentFolderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(Root());
    std::filesystem::create_directories(Data());
    FPContentFolders::SetContentRoot(Root());
    FPContentFolders::SetUserDataRoot(Data());
  }

  std::filesystem::path Root() const { return m_temp.Path() / "content"; }
  std::filesystem::path Data() const { return m_temp.Path() / "data"; }
  // The parent of both roots, for paths that lie in neither.
  std::filesystem::path Outside() const { return m_temp.Path(); }

  static void WriteFile(const std::filesystem::path& path, std::string_view text = "x") {
    // An output stream does not create missing folders, so they are made first.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  TempFolder m_temp;
};
