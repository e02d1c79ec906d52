/*
 * Brackets one painting, keeping the handle so that EndPaint matches BeginPaint even if the CWnd
 * has detached meanwhile.
 */
#include "framework/paint_dc.h"

#include "framework/wnd.h"

CPaintDC::CPaintDC(CWnd *wnd) : m_hWnd(wnd->m_hWnd), m_ps{}, m_hDC(::BeginPaint(m_hWnd, &m_ps)) {}

CPaintDC::~CPaintDC() { ::EndPaint(m_hWnd, &m_ps); }
