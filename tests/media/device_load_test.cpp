// The media loaded on a headless device with the calls and arguments the game uses: meshes with
// D3DXLoadMeshFromX (options 0, so 16-bit indices) and their material textures, the font texture
// as one A8R8G8B8 level, the cube map with the file's levels. The device-free checks elsewhere
// look inside the files; these prove the device-side loaders accept them as they stand.
#include "tests/media/media_loaders.h"

#include "platform/d3dx/d3dx8.h"
#include "tests/platform/d3d8/pipeline_fixture.h"

#include <set>

using namespace mediatest;

namespace {

// Adds nothing to the pipeline fixture; each test here gets its headless device through the
// inherited m_device.
class MediaOnDevice : public pipeline_test::PipelineTest {};

} // namespace

// Texture names are gathered over every mesh first and then loaded once each, so a texture shared
// by several meshes is checked a single time.
TEST_F(MediaOnDevice, EveryMeshLoadsWithItsSubsetsAndMaterialTextures) {
    std::set<std::string> textures;
    for (const auto &name : FixedNames()) {
        // FixedNames mixes pictures, sounds and data with the meshes, so only the .x entries go to
        // the mesh loader.
        if (!name.ends_with(".x")) {
            continue;
        }
        SCOPED_TRACE(name);
        // The device-free reader supplies the counts and materials that the device loader's
        // results must match.
        Mesh expected = LoadMesh(name);
        ASSERT_TRUE(expected.ok);
        ID3DXBuffer *materials = nullptr;
        DWORD count = 0;
        ID3DXMesh *mesh = nullptr;
        // With options 0 the mesh is built without D3DXMESH_32BIT, so the file has to fit in
        // 16-bit indices; the check just below confirms the flag stayed off.
        ASSERT_EQ(D3DXLoadMeshFromX(MediaPath(name).c_str(), 0, m_device, nullptr, &materials,
                                    &count, &mesh),
                  S_OK);
        EXPECT_EQ(mesh->GetOptions() & D3DXMESH_32BIT, 0u);
        EXPECT_EQ(mesh->GetNumFaces(), expected.data.FaceCount());
        EXPECT_EQ(mesh->GetNumVertices(), expected.positions.size());
        EXPECT_EQ((mesh->GetFVF() & D3DFVF_NORMAL) != 0, expected.data.hasNormals);
        EXPECT_EQ(count, expected.materials.size());
        DWORD ranges = 0;
        // Passing a null table only asks for the range count, which must equal the material count.
        EXPECT_EQ(mesh->GetAttributeTable(nullptr, &ranges), S_OK);
        EXPECT_EQ(ranges, count);
        const auto *list = static_cast<const D3DXMATERIAL *>(materials->GetBufferPointer());
        // The loop is bounded by both counts, so a count mismatch already reported above cannot
        // read past either array.
        for (DWORD i = 0; i < count && i < expected.materials.size(); ++i) {
            // A null pointer and an empty name both mean the material has no texture.
            const bool named = list[i].pTextureFilename && *list[i].pTextureFilename;
            EXPECT_EQ(named, expected.materials[i].hasTexture) << "material " << i;
            if (named) {
                EXPECT_EQ(std::string(list[i].pTextureFilename),
                          expected.materials[i].textureFilename);
                textures.insert(list[i].pTextureFilename);
            }
            EXPECT_FLOAT_EQ(list[i].MatD3D.Emissive.r, expected.materials[i].emissive.r);
        }
        materials->Release();
        mesh->Release();
    }
    // This must agree with files_test.cpp, where the media folder holds 144 fixed names plus
    // exactly these 32 texture files.
    EXPECT_EQ(textures.size(), 32u);
    for (const auto &name : textures) {
        SCOPED_TRACE(name);
        IDirect3DTexture8 *texture = nullptr;
        ASSERT_EQ(D3DXCreateTextureFromFileA(m_device, MediaPath(name).c_str(), &texture), S_OK);
        Picture picture = LoadPicture(name);
        D3DSURFACE_DESC desc{};
        EXPECT_EQ(texture->GetLevelDesc(0, &desc), S_OK);
        EXPECT_EQ(desc.Width, picture.width);
        EXPECT_EQ(desc.Height, picture.height);
        EXPECT_EQ(texture->GetLevelCount(), picture.image.levels); // the full chain
        texture->Release();
    }
}

TEST_F(MediaOnDevice, FontAndCubeMapLoadAsTheirClassesAskForThem) {
    IDirect3DTexture8 *font = nullptr;
    // Width and height default to the file's size, one mip level is asked for and the format is
    // forced to A8R8G8B8 in the managed pool; a colour key of 0 leaves every pixel's alpha as the
    // file gives it.
    ASSERT_EQ(D3DXCreateTextureFromFileExA(m_device, MediaPath("font.png").c_str(), D3DX_DEFAULT,
                                           D3DX_DEFAULT, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                           D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &font),
              S_OK);
    D3DSURFACE_DESC desc{};
    EXPECT_EQ(font->GetLevelDesc(0, &desc), S_OK);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(desc.Width, 256u);
    EXPECT_EQ(desc.Height, 256u);
    EXPECT_EQ(font->GetLevelCount(), 1u);
    font->Release();

    IDirect3DCubeTexture8 *cube = nullptr;
    // The plain loader keeps the file's own chain: a 128-wide top level halves down to 1 (128, 64,
    // 32, 16, 8, 4, 2, 1), giving the 8 levels checked below.
    ASSERT_EQ(D3DXCreateCubeTextureFromFileA(m_device, MediaPath("cubemap.dds").c_str(), &cube),
              S_OK);
    EXPECT_EQ(cube->GetLevelCount(), 8u);
    // desc is reused from the font check; GetLevelDesc overwrites it.
    EXPECT_EQ(cube->GetLevelDesc(0, &desc), S_OK);
    EXPECT_EQ(desc.Width, 128u);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    cube->Release();
}
