// The editor on a real engine on the null device, made under the debug switch, holding one
// object of each kind; the tests play the host (picks) and the user (file dialogs, message
// boxes, controls).
#pragma once

#include "scene/editor/d3d_edit.h"

#include "engine/engine.h"
#include "os_testing/temp_folder.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace scene::testing {

class EditorTest : public ::testing::Test {
protected:
    EditorTest();
    ~EditorTest() override;

    // The host's middle-button pick of Id at HitPoint.
    void Pick(int32_t Id, const engine::D3DXVECTOR3& HitPoint = {0, 0, 0});
    // Types Text into Edit.
    static void Type(vcl::TEdit* Edit, const std::string& Text) { Edit->SetText(Text); }
    // The file the next dialog answers; nullopt cancels it.
    void Answer(std::optional<std::string> File) { files.push_back(std::move(File)); }
    int32_t UsesOf(const std::string& TextureName);

    os::testing::TempFolder folder;
    std::unique_ptr<engine::TEngine> engine;
    TFEdit* editor = nullptr;
    // Handles of the scene's objects.
    int32_t xObject = -1, skinned = -1, md2 = -1, image = -1, imageArray = -1, terrain = -1, particles = -1,
            cube = -1;
    int32_t waterIndex = -1;
    std::vector<std::string> messages;
    std::deque<std::optional<std::string>> files;
    std::vector<std::string> dialogFilters;

private:
    void BuildScene();
};

} // namespace scene::testing
