// CSound and the sound manager heard through the mixer: pitch, level, overlapping plays, loops,
// stop and rewind, lost buffers, and the manager's failures.
#include "tests/sound/sound_fixture.h"

using namespace audio_test;

namespace {

using Sound = SoundManagerTest;

// The tone is 22050 frames at 22050 Hz, one second, peaking at 0.5. The mix comes back as
// interleaved stereo, so Channel(mixed, 2, 0) is the left side and Channel(mixed, 2, 1) the right.
TEST_F(Sound, PlaysAToneAtItsPitchAndLevel) {
    CSound *sound = Make(ToneFile("tone.wav", Sine(441.0, 22050, 22050, 0.5)));
    ASSERT_NE(sound, nullptr);
    ASSERT_EQ(sound->Play(0, 0), DS_OK);
    EXPECT_TRUE(sound->IsPlaying());
    const auto mixed = Run(11025);
    EXPECT_NEAR(ZeroCrossingFrequency(Channel(mixed, 2, 0), 22050), 441.0, 0.5);
    EXPECT_NEAR(Peak(Channel(mixed, 2, 1)), 0.5, 0.01);
    // The second 11025 frames bring the total to 22050, the tone's full length, so the one-shot
    // has run out.
    Run(11025);
    EXPECT_FALSE(sound->IsPlaying()) << "a one-shot ends after its last frame";
}

TEST_F(Sound, VolumeAndFrequencyOfBufferZeroShapeItsPlays) {
    CSound *sound = Make(ToneFile("engine.wav", Sine(441.0, 22050, 22050, 0.8)),
                         DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLVOLUME);
    // Volume is in hundredths of a decibel: -600 is -6 dB, a gain of 10^(-6/20) ≈ 0.501, so the
    // 0.8 peak becomes about 0.40.
    ASSERT_EQ(sound->GetBuffer(0)->SetVolume(-600), DS_OK);
    sound->Play(0, DSBPLAY_LOOPING);
    EXPECT_NEAR(Peak(Channel(Run(4410), 2, 0)), 0.8 * 0.501, 0.01);

    // Playing the 22050 Hz file at 44100 Hz runs it twice as fast, so 441 Hz becomes 882 Hz.
    ASSERT_EQ(sound->GetBuffer(0)->SetFrequency(44100), DS_OK);
    EXPECT_NEAR(ZeroCrossingFrequency(Channel(Run(11025), 2, 0), 22050), 882.0, 1.0);
    ASSERT_EQ(sound->GetBuffer(0)->SetFrequency(4000), DS_OK);
    // At 4000 Hz the pitch falls to 441 × 4000 / 22050 = 80 Hz, so twice as many frames are mixed
    // to count enough zero crossings.
    EXPECT_NEAR(ZeroCrossingFrequency(Channel(Run(22050), 2, 0), 22050), 441.0 * 4000 / 22050, 0.5);
    // The sound's buffers are numbered 0 to 4, so index 5 is out of range and yields null.
    EXPECT_EQ(sound->GetBuffer(5), nullptr);
}

TEST_F(Sound, FivePlaysOverlapAndASixthGoesToARandomPlayingBuffer) {
    CSound *sound = Make(ToneFile("explosion1.wav", Sine(441.0, 22050, 22050, 0.1)));
    for (DWORD i = 0; i < 5; ++i) {
        ASSERT_EQ(sound->Play(0, 0), DS_OK);
        DWORD status = 0;
        sound->GetBuffer(i)->GetStatus(&status);
        EXPECT_EQ(status, DSBSTATUS_PLAYING) << "play " << i << " takes buffer " << i;
    }
    // All five copies start in the same frame and stay in phase, so five peaks of 0.1 add up to
    // 0.5.
    EXPECT_NEAR(Peak(Channel(Run(2205), 2, 0)), 0.5, 0.01) << "five plays sum";

    // With all five buffers busy, the sixth play picks one by a random draw. Each of the checks
    // below starts the generator from 1, so its state can be compared.
    seams::SetRandomState(1);
    ASSERT_EQ(sound->Play(0, 0), DS_OK);
    EXPECT_NE(seams::RandomState(), 1u) << "the sixth play draws one random number";
    // The state after one crt::rand from 1 is the reference: the sixth play must advance the
    // generator by exactly one draw.
    seams::SetRandomState(1);
    crt::rand();
    const std::uint32_t afterOneDraw = seams::RandomState();
    seams::SetRandomState(1);
    sound->Play(0, 0);
    EXPECT_EQ(seams::RandomState(), afterOneDraw);

    EXPECT_EQ(sound->Stop(), DS_OK);
    EXPECT_FALSE(sound->IsPlaying()) << "Stop stops all five";
}

TEST_F(Sound, LoopHasNoDiscontinuityAtItsSeam) {
    // 150 Hz over 0.2 s: 30 whole periods, a seamless loop of 4410 frames.
    CSound *sound = Make(ToneFile("rumble.wav", Sine(150.0, 22050, 4410, 0.5)), DSBCAPS_CTRLVOLUME);
    sound->Play(0, DSBPLAY_LOOPING);
    const auto left = Channel(Run(22050), 2, 0);
    // The largest sample-to-sample step of a sine is 2π·A·f/rate = 2π·0.5·150/22050 ≈ 0.0214. A
    // jump at the loop's seam would exceed it by more than the 5% margin.
    const double ownStep = 2.0 * std::numbers::pi * 0.5 * 150.0 / 22050.0;
    EXPECT_LT(LargestStep(left), ownStep * 1.05);
    // 22050 frames are five passes of the 4410-frame loop. A sine of amplitude 0.5 has an RMS of
    // 0.5/√2 ≈ 0.354.
    EXPECT_NEAR(Rms(left), 0.5 / std::sqrt(2.0), 0.01);
    EXPECT_TRUE(sound->IsPlaying());
}

TEST_F(Sound, StopKeepsThePlaceAndRewindReturnsToTheStart) {
    // Sample i holds the value i, so the first mixed sample tells exactly where in the sound
    // playback is.
    std::vector<std::int16_t> ramp(22050);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<std::int16_t>(i);
    CSound *sound = Make(ToneFile("ramp.wav", ramp));
    sound->Play(0, 0);
    Run(1000);
    EXPECT_EQ(sound->Stop(), DS_OK);
    auto mixed = Run(100);
    // The mono sound comes out on both channels, so mixed[0] is the left side of the first frame.
    EXPECT_EQ(mixed[0], 0) << "silent while stopped";
    sound->Play(0, 0);
    mixed = Run(10);
    EXPECT_EQ(mixed[0], 1000) << "continues where it stopped";
    sound->Stop();
    EXPECT_EQ(sound->Rewind(), DS_OK);
    sound->Play(0, 0);
    mixed = Run(10);
    // After Rewind the first frame is sample 0, and mixed[2], the left side of the second frame,
    // is sample 1.
    EXPECT_EQ(mixed[0], 0);
    EXPECT_EQ(mixed[2], 1);
}

TEST_F(Sound, LostBuffersAreRestoredRefilledAndRewoundAtTheNextPlay) {
    const auto tone = Sine(441.0, 22050, 22050, 0.5);
    CSound *sound = Make(ToneFile("hit.wav", tone));
    sound->Play(0, 0);
    Run(5000);
    seams::LoseSoundBuffers();
    EXPECT_FALSE(sound->IsPlaying());
    // The first two Restore calls report the buffer as lost again and the third succeeds, so
    // Restore is asked three times.
    seams::InjectFailure("Restore", 2, DSERR_BUFFERLOST);
    ASSERT_EQ(sound->Play(0, 0), DS_OK);
    EXPECT_EQ(seams::TimesAsked("Restore"), 3) << "two lost restores, each followed by a wait";
    const auto mixed = Run(2205);
    ASSERT_EQ(mixed.size(), 2 * 2205u);
    for (std::size_t i = 0; i < 2205; ++i)
        ASSERT_EQ(mixed[2 * i], tone[i]) << "refilled and played from the start, frame " << i;
    for (DWORD i = 1; i < 5; ++i) {
        // play starts at 1, not 0, so a call that leaves it untouched cannot pass.
        DWORD play = 1;
        sound->GetBuffer(i)->GetCurrentPosition(&play, nullptr);
        EXPECT_EQ(play, 0u) << "buffer " << i << " rewound";
    }
    // Retrying a lost buffer until Restore succeeds leaves no trace.
    EXPECT_TRUE(Traces().empty());
}

TEST_F(Sound, AFailedRestoreIsTracedAndReturned) {
    CSound *sound = Make(ToneFile("lose.wav", Sine(441.0, 22050, 100)));
    seams::LoseSoundBuffers();
    seams::InjectFailure("Restore", 1, DSERR_OUTOFMEMORY);
    EXPECT_EQ(sound->Play(0, 0), DSERR_OUTOFMEMORY);
    // A failed restore returns its error, leaves one trace and shows one message box.
    EXPECT_EQ(Traces(), (std::vector<std::string>{"RestoreBuffer"}));
    EXPECT_EQ(seams::TakeMessageBoxes().size(), 1u);
}

TEST_F(Sound, CreateRefusesBadArgumentsAndMissingFilesLeavingNothingBehind) {
    const std::string path = ToneFile("spring.wav", Sine(441.0, 22050, 100));
    // A sentinel value for the out pointer, so the test can see whether a failed Create writes to
    // it.
    CSound *sound = reinterpret_cast<CSound *>(0x10);
    // The last argument is the buffer count, and 0 is refused like a null path or a null out
    // pointer.
    EXPECT_EQ(m_manager.Create(&sound, path.c_str(), 0, GUID_NULL, 0), E_INVALIDARG);
    EXPECT_EQ(m_manager.Create(&sound, nullptr, 0, GUID_NULL, 5), E_INVALIDARG);
    EXPECT_EQ(m_manager.Create(nullptr, path.c_str(), 0, GUID_NULL, 5), E_INVALIDARG);
    EXPECT_EQ(m_manager.Create(&sound, (m_folder / "missing.wav").c_str(), 0, GUID_NULL, 5),
              E_FAIL);
    EXPECT_EQ(sound, reinterpret_cast<CSound *>(0x10)) << "the out pointer is left as it was";
    // Drains the traces left by the failures above, so the next checks see only their own.
    Traces();

    seams::InjectFailure("DuplicateSoundBuffer", 1, DSERR_OUTOFMEMORY);
    EXPECT_EQ(m_manager.Create(&sound, path.c_str(), 0, GUID_NULL, 5), DSERR_OUTOFMEMORY);
    EXPECT_EQ(Traces(), (std::vector<std::string>{"DuplicateSoundBuffer"}));
    seams::InjectFailure("CreateSoundBuffer", 1, DSERR_BUFFERTOOSMALL);
    EXPECT_EQ(m_manager.Create(&sound, path.c_str(), 0, GUID_NULL, 5), DSERR_BUFFERTOOSMALL);
    // DSERR_BUFFERTOOSMALL is returned, but unlike the duplicate failure above it is not traced.
    EXPECT_TRUE(Traces().empty()) << "a buffer too small is not traced";
    EXPECT_EQ(sound, reinterpret_cast<CSound *>(0x10));

    SoundManager uninitialised;
    EXPECT_EQ(uninitialised.Create(&sound, path.c_str(), 0, GUID_NULL, 5), CO_E_NOTINITIALIZED);
}

TEST_F(Sound, SoundsOfEightBitFilesAndMemoryImagesPlayToo) {
    wavtest::Format eightBit;
    eightBit.bits = 8;
    wavtest::Bytes bytes(2205);
    const auto tone = Sine(441.0, 22050, bytes.size(), 0.5);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(128 + tone[i] / 256);
    CSound *eight = Make(File("menuselect.wav", wavtest::Wav(eightBit, bytes)));
    ASSERT_NE(eight, nullptr);
    eight->Play(0, 0);
    EXPECT_NEAR(Peak(Channel(Run(2205), 2, 0)), 0.5, 0.01);

    auto image = Bytes16(tone);
    // Mono 16-bit at 22050 Hz: 2 bytes a frame, 44100 bytes a second.
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
    CSound *fromMemory = nullptr;
    ASSERT_EQ(m_manager.CreateFromMemory(&fromMemory, image.data(),
                                         static_cast<ULONG>(image.size()), &format, 0, GUID_NULL,
                                         2),
              S_OK);
    // Kept in m_sounds with the fixture's other sounds.
    m_sounds.push_back(fromMemory);
    fromMemory->Play(0, 0);
    const auto mixed = Run(2205);
    ASSERT_EQ(mixed.size(), 2 * 2205u);
    for (std::size_t i = 0; i < 2205; ++i)
        ASSERT_EQ(mixed[2 * i], tone[i]) << "frame " << i;
}

TEST_F(Sound, AnExtensiblePcmFilePlaysLikeItsPcmTwin) {
    wavtest::Format format;
    format.tag = WAVE_FORMAT_EXTENSIBLE;
    const auto tone = Sine(441.0, 22050, 2205, 0.5);
    const auto path =
        File("extensible.wav",
             wavtest::Riff(wavtest::Join(
                 {wavtest::Chunk("fmt ", wavtest::FormatBody(format, wavtest::ExtensibleExtra(16))),
                  wavtest::Chunk("data", Bytes16(tone))})));
    CSound *sound = Make(path);
    ASSERT_NE(sound, nullptr);
    sound->Play(0, 0);
    const auto mixed = Run(2205);
    ASSERT_EQ(mixed.size(), 2 * 2205u);
    // The extensible header wraps plain 16-bit PCM, so the output must match the samples exactly,
    // as a plain PCM file would.
    for (std::size_t i = 0; i < 2205; ++i)
        ASSERT_EQ(mixed[2 * i], tone[i]) << "frame " << i;
    EXPECT_TRUE(Traces().empty());
}

TEST_F(Sound, ASoundWithoutBuffersRefusesToPlayInsteadOfDividingByZero) {
    // A sound with zero buffers, built directly rather than through the manager.
    CSound empty(nullptr, 0, 0, new WavFile());
    EXPECT_EQ(empty.GetFreeBuffer(), nullptr);
    // Play fails with E_FAIL and a GetFreeBuffer trace instead of picking from zero buffers.
    EXPECT_EQ(empty.Play(0, 0), E_FAIL);
    EXPECT_EQ(Traces(), (std::vector<std::string>{"GetFreeBuffer"}));
    EXPECT_FALSE(empty.IsPlaying());
    EXPECT_EQ(empty.GetBuffer(0), nullptr);
    LPDIRECTSOUND3DBUFFER threeD = nullptr;
    EXPECT_EQ(empty.Get3DBuffer(0, &threeD), E_INVALIDARG);
}

// Every sound fails the same calls; the trace says which file it was.
TEST_F(Sound, ASoundThatFailsToLoadNamesItsFile) {
    const std::string missing = (m_folder / "laser.wav").string();
    // Forty identical bytes, which are no valid WAV file.
    const std::string damaged = File("engine.wav", wavtest::Bytes(40, 0x9C));
    for (const std::string &path : {missing, damaged}) {
        CSound *sound = nullptr;
        EXPECT_EQ(m_manager.Create(&sound, path.c_str(), 0, GUID_NULL, 5), E_FAIL);
        EXPECT_EQ(sound, nullptr);
        const std::vector<std::string> traces = Traces();
        ASSERT_FALSE(traces.empty());
        // Whichever way loading fails, the last trace names the file's path.
        EXPECT_EQ(traces.back(), "WavFile::Open(\"" + path + "\")");
    }
}

TEST_F(Sound, InitializeTracesTheFailedStepWithAPopUp) {
    SoundManager manager;
    seams::InjectFailure("DirectSoundCreate8", 1, DSERR_NODRIVER);
    // A failure to create the DirectSound object is traced and returned, with one message box.
    EXPECT_EQ(manager.Initialize(nullptr, DSSCL_PRIORITY, 2, 22050, 16), DSERR_NODRIVER);
    EXPECT_EQ(Traces(), (std::vector<std::string>{"DirectSoundCreate8"}));
    EXPECT_EQ(seams::TakeMessageBoxes().size(), 1u);

    seams::InjectFailure("SetFormat", 1, DSERR_BADFORMAT);
    EXPECT_EQ(manager.Initialize(nullptr, DSSCL_PRIORITY, 2, 22050, 16), DSERR_BADFORMAT);
    // A SetFormat failure is traced twice, by SetFormat and by SetPrimaryBufferFormat around it.
    EXPECT_EQ(Traces(), (std::vector<std::string>{"SetFormat", "SetPrimaryBufferFormat"}));
    // The DirectSound object made before the format failure is kept, so the format can be set
    // again and a listener got.
    EXPECT_EQ(manager.SetPrimaryBufferFormat(2, 22050, 16), S_OK) << "the object stays";

    LPDIRECTSOUND3DLISTENER listener = nullptr;
    ASSERT_EQ(manager.GetListener(&listener), S_OK);
    ASSERT_NE(listener, nullptr);
    // Releases the reference that GetListener handed out.
    listener->Release();
    // A manager that was never initialised has no listener to give.
    EXPECT_EQ(SoundManager().GetListener(&listener), CO_E_NOTINITIALIZED);
}

} // namespace
