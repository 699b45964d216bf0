#pragma once
// The capture engine's record: its graph objects, flags, device tables, current devices and
// frame rate. Copies hold their own references.

#include "graph/ISampleCaptureGraphBuilder.h"
#include "platform/com/ComPtr.h"
#include "platform/media/MediaInterfaces.h"

#include <array>
#include <memory>
#include <string>

// Slots of each device table; devices beyond them are not kept.
inline constexpr int kDeviceTableSlots = 10;

struct CaptureState {
    std::shared_ptr<ISampleCaptureGraphBuilder> m_pBuilder;
    ComPtr<IVideoWindow> m_pVideoWindow;
    ComPtr<IMediaEventEx> m_pMediaEvent;
    ComPtr<IAMStreamConfig> m_pAudioConfig;
    ComPtr<IAMStreamConfig> m_pVideoConfig;
    ComPtr<IBaseFilter> m_pNullRenderer;
    ComPtr<IBaseFilter> m_pVideoCap;
    ComPtr<IBaseFilter> m_pAudioCap;
    ComPtr<IGraphBuilder> m_pGraph;
    BOOL m_bPreviewBuilt = 0;
    BOOL m_bPreviewing = 0;
    BOOL m_bCaptureAudio = 0;
    BOOL m_bCaptureCC = 0;
    BOOL m_bAudioUsable = 0;
    bool m_bDevicesListed = false;
    std::array<ComPtr<IMoniker>, kDeviceTableSlots> m_pVideoTable;
    std::array<ComPtr<IMoniker>, kDeviceTableSlots> m_pAudioTable;
    ComPtr<IMoniker> m_pCurVideo;
    ComPtr<IMoniker> m_pCurAudio;
    double m_dFrameRate = 0.0;
    BOOL m_bWantPreview = 0;
    std::wstring m_szVideoName; // at most 119 characters; also the filter's name in the graph
    BOOL m_bUseFrameRate = 0;
    int m_nMakerVideoCount = 0;
};
