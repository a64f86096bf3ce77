// The sound manager: device set-up and the making of sounds from WAV files and sample images.
#include "sound/sound_manager.h"

#include "sound/dsutil_trace.h"
#include "sound/sound.h"
#include "sound/streaming_sound.h"
#include "sound/wav_file.h"

#include <memory>
#include <new>
#include <string>

namespace {

// Hands the buffers and the file to a new sound; if it cannot be made, the buffers are released
// and the file stays with the caller.
HRESULT makeSound(CSound **ppSound, LPDIRECTSOUNDBUFFER *apDSBuffer, DWORD dwSize,
                  DWORD dwNumBuffers, std::unique_ptr<WavFile> &pWaveFile) {
    *ppSound = new (std::nothrow) CSound(apDSBuffer, dwSize, dwNumBuffers, pWaveFile.get());
    // On failure every buffer in the table is released here, so the caller must not release them
    // again. The unique_ptr still owns the file, so the caller deletes it on return.
    if (!*ppSound) {
        for (DWORD i = 0; i < dwNumBuffers; ++i)
            apDSBuffer[i]->Release();
        return E_OUTOFMEMORY;
    }
    // The file is let go only once the sound exists, so the failure path above leaves it to the
    // caller's pointer. The table array itself is still freed by the caller's unique_ptr on
    // return.
    pWaveFile.release();
    return S_OK;
}

// The empty buffer table and the unopened file a new sound is made of; false when either cannot
// be had.
bool allocateSoundParts(DWORD dwNumBuffers, std::unique_ptr<LPDIRECTSOUNDBUFFER[]> &apDSBuffer,
                        std::unique_ptr<WavFile> &pWaveFile) {
    // The trailing () value-initialises every slot to nullptr, so slots CreateBuffers has not
    // filled hold no stray pointers.
    apDSBuffer.reset(new (std::nothrow) LPDIRECTSOUNDBUFFER[dwNumBuffers]());
    if (!apDSBuffer)
        return false;
    pWaveFile.reset(new (std::nothrow) WavFile());
    return pWaveFile != nullptr;
}

// Opens the WAV file a sound is made of. The file's own traces name only the failed call, the same
// for every sound; the line added here names the file.
HRESULT openWaveFile(WavFile &file, LPCSTR name) {
    const HRESULT hr = file.Open(name, nullptr, WAVEFILE_READ);
    // A file that opens but holds no data is refused as E_FAIL, because buffers are sized from
    // GetSize().
    if (FAILED(hr) || file.GetSize() == 0) {
        // Builds a trace name such as WavFile::Open("boom.wav").
        const std::string call = std::string("WavFile::Open(\"") + name + "\")";
        return DSUTIL_TRACE_NOMSGBOX(call.c_str(), FAILED(hr) ? hr : E_FAIL);
    }
    return S_OK;
}

} // namespace

SoundManager::SoundManager() : m_pDS(nullptr) {}

// The device reference is the manager's own; the sounds and buffers made from it are not touched
// here.
SoundManager::~SoundManager() {
    if (m_pDS)
        m_pDS->Release();
}

// Calling again drops the previous device first. If a later step fails, m_pDS keeps the device
// created by that call.
HRESULT SoundManager::Initialize(HWND hWnd, DWORD dwCoopLevel, DWORD dwPrimaryChannels,
                                 DWORD dwPrimaryFreq, DWORD dwPrimaryBitRate) {
    if (m_pDS) {
        m_pDS->Release();
        m_pDS = nullptr;
    }
    // A null device GUID asks DirectSound for the default playback device.
    HRESULT hr = DirectSoundCreate8(nullptr, &m_pDS, nullptr);
    if (FAILED(hr))
        return DSUTIL_TRACE("DirectSoundCreate8", hr);
    hr = m_pDS->SetCooperativeLevel(hWnd, dwCoopLevel);
    if (FAILED(hr))
        return DSUTIL_TRACE("SetCooperativeLevel", hr);
    hr = SetPrimaryBufferFormat(dwPrimaryChannels, dwPrimaryFreq, dwPrimaryBitRate);
    if (FAILED(hr))
        return DSUTIL_TRACE("SetPrimaryBufferFormat", hr);
    return S_OK;
}

// Needs Initialize to have set m_pDS. The primary buffer is asked for with no size and no format,
// and its format is set afterwards through SetFormat.
HRESULT SoundManager::SetPrimaryBufferFormat(DWORD dwPrimaryChannels, DWORD dwPrimaryFreq,
                                             DWORD dwPrimaryBitRate) {
    if (!m_pDS)
        return CO_E_NOTINITIALIZED;

    DSBUFFERDESC dsbd{};
    dsbd.dwSize = sizeof(DSBUFFERDESC);
    dsbd.dwFlags = DSBCAPS_PRIMARYBUFFER;
    dsbd.dwBufferBytes = 0;
    dsbd.lpwfxFormat = nullptr;
    LPDIRECTSOUNDBUFFER pDSBPrimary = nullptr;
    HRESULT hr = m_pDS->CreateSoundBuffer(&dsbd, &pDSBPrimary, nullptr);
    if (FAILED(hr))
        return DSUTIL_TRACE("CreateSoundBuffer", hr);

    WAVEFORMATEX wfx{};
    wfx.wFormatTag = WAVE_FORMAT_PCM;
    wfx.nChannels = static_cast<WORD>(dwPrimaryChannels);
    wfx.nSamplesPerSec = dwPrimaryFreq;
    wfx.wBitsPerSample = static_cast<WORD>(dwPrimaryBitRate);
    // Bytes per sample frame: for 16 bits and 2 channels, 16 / 8 * 2 = 4; at 22050 Hz the next
    // line gives 22050 * 4 = 88200 bytes per second.
    wfx.nBlockAlign = static_cast<WORD>(wfx.wBitsPerSample / 8 * wfx.nChannels);
    wfx.nAvgBytesPerSec = wfx.nSamplesPerSec * wfx.nBlockAlign;
    wfx.cbSize = 0;
    hr = pDSBPrimary->SetFormat(&wfx);
    // The primary buffer is released whether SetFormat succeeded or not; only its result is kept.
    pDSBPrimary->Release();
    if (FAILED(hr))
        return DSUTIL_TRACE("SetFormat", hr);
    return S_OK;
}

// The listener comes from a primary buffer made with 3D control. The QueryInterface reference is
// the caller's to release.
HRESULT SoundManager::GetListener(LPDIRECTSOUND3DLISTENER *ppDSListener) {
    if (!ppDSListener)
        return E_INVALIDARG;
    if (!m_pDS)
        return CO_E_NOTINITIALIZED;
    *ppDSListener = nullptr;

    DSBUFFERDESC dsbdesc{};
    dsbdesc.dwSize = sizeof(DSBUFFERDESC);
    dsbdesc.dwFlags = DSBCAPS_CTRL3D | DSBCAPS_PRIMARYBUFFER;
    LPDIRECTSOUNDBUFFER pDSBPrimary = nullptr;
    HRESULT hr = m_pDS->CreateSoundBuffer(&dsbdesc, &pDSBPrimary, nullptr);
    if (FAILED(hr))
        return DSUTIL_TRACE("CreateSoundBuffer", hr);
    hr = pDSBPrimary->QueryInterface(IID_IDirectSound3DListener,
                                     reinterpret_cast<void **>(ppDSListener));
    // Only the temporary primary buffer is released; the listener holds its own reference.
    pDSBPrimary->Release();
    if (FAILED(hr))
        return DSUTIL_TRACE("QueryInterface", hr);
    return S_OK;
}

// m_pDS must be set; both callers check it. Slot 0 gets a new buffer and every later slot a
// duplicate of it, so the copies share one block of sound data and can play at once.
HRESULT SoundManager::CreateBuffers(LPDIRECTSOUNDBUFFER *apDSBuffer, DWORD dwNumBuffers,
                                    DWORD dwSize, WAVEFORMATEX *pwfx, DWORD dwCreationFlags,
                                    GUID guid3DAlgorithm, bool bFromFile) {
    DSBUFFERDESC dsbd{};
    dsbd.dwSize = sizeof(DSBUFFERDESC);
    dsbd.dwFlags = dwCreationFlags;
    dsbd.dwBufferBytes = dwSize;
    dsbd.guid3DAlgorithm = guid3DAlgorithm;
    dsbd.lpwfxFormat = pwfx;

    HRESULT hrRet = S_OK;
    HRESULT hr = m_pDS->CreateSoundBuffer(&dsbd, &apDSBuffer[0], nullptr);
    // DS_NO_VIRTUALIZATION is a success code, so creation goes on. For file sounds it is kept and
    // returned at the end once every duplicate is made.
    if (bFromFile && hr == DS_NO_VIRTUALIZATION)
        hrRet = DS_NO_VIRTUALIZATION;
    // Creation is not traced only when a file sound's buffer is too small; every other failure is
    // traced before it is returned.
    if (FAILED(hr)) {
        // A buffer too small for the device is the caller's to report.
        if (!bFromFile || hr != DSERR_BUFFERTOOSMALL)
            DSUTIL_TRACE("CreateSoundBuffer", hr);
        return hr;
    }

    for (DWORD i = 1; i < dwNumBuffers; ++i) {
        hr = m_pDS->DuplicateSoundBuffer(apDSBuffer[0], &apDSBuffer[i]);
        if (FAILED(hr)) {
            DSUTIL_TRACE("DuplicateSoundBuffer", hr);
            // Releases slot 0 and every duplicate made so far, and nulls each slot, so a failed
            // call leaves the table all null.
            for (DWORD j = 0; j < i; ++j) {
                apDSBuffer[j]->Release();
                apDSBuffer[j] = nullptr;
            }
            return hr;
        }
    }
    return hrRet;
}

// Allocates the parts, opens the file, makes buffers sized and formatted from the file's data,
// then hands them to a sound.
HRESULT SoundManager::Create(CSound **ppSound, LPCSTR strWaveFileName, DWORD dwCreationFlags,
                             GUID guid3DAlgorithm, DWORD dwNumBuffers) {
    if (!m_pDS)
        return CO_E_NOTINITIALIZED;
    if (!strWaveFileName || !ppSound || dwNumBuffers < 1)
        return E_INVALIDARG;

    std::unique_ptr<LPDIRECTSOUNDBUFFER[]> apDSBuffer;
    std::unique_ptr<WavFile> pWaveFile;
    if (!allocateSoundParts(dwNumBuffers, apDSBuffer, pWaveFile))
        return E_OUTOFMEMORY;

    // openWaveFile has already traced the cause, so any failure is reported only as E_FAIL.
    if (FAILED(openWaveFile(*pWaveFile, strWaveFileName)))
        return E_FAIL;

    const HRESULT hr = CreateBuffers(apDSBuffer.get(), dwNumBuffers, pWaveFile->GetSize(),
                                     pWaveFile->m_pwfx, dwCreationFlags, guid3DAlgorithm, true);
    if (FAILED(hr))
        return hr;

    const HRESULT hrMake =
        makeSound(ppSound, apDSBuffer.get(), pWaveFile->GetSize(), dwNumBuffers, pWaveFile);
    // A successful makeSound yields hr, so a DS_NO_VIRTUALIZATION warning from CreateBuffers
    // reaches the caller: S_OK with DS_NO_VIRTUALIZATION returns DS_NO_VIRTUALIZATION.
    return FAILED(hrMake) ? hrMake : hr;
}

// pwfx must describe pbData, and the buffers are exactly ulDataSize bytes. As the buffers are not
// from a file, every creation failure is traced and no DS_NO_VIRTUALIZATION is passed on.
HRESULT SoundManager::CreateFromMemory(CSound **ppSound, BYTE *pbData, ULONG ulDataSize,
                                       LPWAVEFORMATEX pwfx, DWORD dwCreationFlags,
                                       GUID guid3DAlgorithm, DWORD dwNumBuffers) {
    if (!m_pDS)
        return CO_E_NOTINITIALIZED;
    if (!pbData || !ppSound || dwNumBuffers < 1)
        return E_INVALIDARG;

    std::unique_ptr<LPDIRECTSOUNDBUFFER[]> apDSBuffer;
    std::unique_ptr<WavFile> pWaveFile;
    if (!allocateSoundParts(dwNumBuffers, apDSBuffer, pWaveFile))
        return E_OUTOFMEMORY;

    pWaveFile->OpenFromMemory(pbData, ulDataSize, pwfx, WAVEFILE_READ);

    const HRESULT hr = CreateBuffers(apDSBuffer.get(), dwNumBuffers, ulDataSize, pwfx,
                                     dwCreationFlags, guid3DAlgorithm, false);
    if (FAILED(hr))
        return hr;

    return makeSound(ppSound, apDSBuffer.get(), ulDataSize, dwNumBuffers, pWaveFile);
}

// Makes one buffer of dwNotifyCount sections of dwNotifySize bytes each. hNotifyEvent is signalled
// as play passes the end of each section.
HRESULT SoundManager::CreateStreaming(CStreamingSound **ppStreamingSound, LPCSTR strWaveFileName,
                                      DWORD dwCreationFlags, GUID guid3DAlgorithm,
                                      DWORD dwNotifyCount, DWORD dwNotifySize,
                                      HANDLE hNotifyEvent) {
    if (!m_pDS)
        return CO_E_NOTINITIALIZED;
    if (!strWaveFileName || !ppStreamingSound || !hNotifyEvent)
        return E_INVALIDARG;

    std::unique_ptr<WavFile> pWaveFile(new (std::nothrow) WavFile());
    if (!pWaveFile)
        return E_OUTOFMEMORY;
    openWaveFile(*pWaveFile, strWaveFileName);

    // A section count and size whose product does not fit the buffer-size field would make a
    // buffer smaller than the sections the notifications describe.
    const std::uint64_t qwDSBufferSize = std::uint64_t{dwNotifyCount} * dwNotifySize;
    // For example, 65536 sections of 65536 bytes make 2^32 bytes, one more than the field can
    // hold, so the call is refused.
    if (qwDSBufferSize > 0xFFFFFFFFu)
        return DSUTIL_TRACE_NOMSGBOX("CreateSoundBuffer", E_INVALIDARG);
    const DWORD dwDSBufferSize = static_cast<DWORD>(qwDSBufferSize);

    DSBUFFERDESC dsbd{};
    dsbd.dwSize = sizeof(DSBUFFERDESC);
    // Position notification is needed for SetNotificationPositions below. GETCURRENTPOSITION2 asks
    // for the more exact play cursor.
    dsbd.dwFlags = dwCreationFlags | DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_GETCURRENTPOSITION2;
    dsbd.dwBufferBytes = dwDSBufferSize;
    dsbd.guid3DAlgorithm = guid3DAlgorithm;
    dsbd.lpwfxFormat = pWaveFile->m_pwfx;

    LPDIRECTSOUNDBUFFER pDSBuffer = nullptr;
    HRESULT hr = m_pDS->CreateSoundBuffer(&dsbd, &pDSBuffer, nullptr);
    if (FAILED(hr)) {
        // A bad format or bad arguments is traced without a message box; any other failure with
        // one.
        if (hr == DSERR_BADFORMAT || hr == E_INVALIDARG)
            return DSUTIL_TRACE_NOMSGBOX("CreateSoundBuffer", hr);
        return DSUTIL_TRACE("CreateSoundBuffer", hr);
    }

    LPDIRECTSOUNDNOTIFY pDSNotify = nullptr;
    hr = pDSBuffer->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void **>(&pDSNotify));
    if (FAILED(hr)) {
        pDSBuffer->Release();
        return DSUTIL_TRACE("QueryInterface", hr);
    }

    std::unique_ptr<DSBPOSITIONNOTIFY[]> aPosNotify(new (std::nothrow)
                                                        DSBPOSITIONNOTIFY[dwNotifyCount]);
    if (!aPosNotify) {
        pDSNotify->Release();
        pDSBuffer->Release();
        return E_OUTOFMEMORY;
    }
    for (DWORD i = 0; i < dwNotifyCount; ++i) {
        // Each offset is the last byte of its section: 4 sections of 4096 bytes give 4095, 8191,
        // 12287 and 16383.
        aPosNotify[i].dwOffset = dwNotifySize * i + dwNotifySize - 1;
        aPosNotify[i].hEventNotify = hNotifyEvent;
    }
    hr = pDSNotify->SetNotificationPositions(dwNotifyCount, aPosNotify.get());
    // Only the buffer is kept past this point; the notify interface is released whether or not the
    // positions were set.
    pDSNotify->Release();
    if (FAILED(hr)) {
        pDSBuffer->Release();
        return DSUTIL_TRACE("SetNotificationPositions", hr);
    }

    *ppStreamingSound = new (std::nothrow)
        CStreamingSound(pDSBuffer, dwDSBufferSize, pWaveFile.get(), dwNotifySize);
    // On failure the buffer is released, and the unique_ptr still deletes the file.
    if (!*ppStreamingSound) {
        pDSBuffer->Release();
        return E_OUTOFMEMORY;
    }
    // The file is let go only after the streaming sound exists, so every earlier return deleted
    // it.
    pWaveFile.release();
    return S_OK;
}
