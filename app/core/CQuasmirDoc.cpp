/*
 * Holds the effect together with its file state and fills it from a new document, a loaded file or
 * a reload of parameters. Opening reads into a separate effect and copies it over only after
 * success; saving puts the texture name back if writing fails. Playing goes from m_timeline
 * through TimedUpdate to m_effectTime, with m_timer around the steps.
 */
#include "app/core/CQuasmirDoc.h"

#include "app/core/EffectSnapshot.h"
#include "effectfile/EffectFile.h"
#include "effectfile/TextureBeside.h"
#include "sim/NewDocumentEffect.h"

CQuasmirDoc::CQuasmirDoc() { ApplyNewDocumentEffect(m_particleSystem); }

void CQuasmirDoc::DeleteContents() {
  m_updateTimes.Clear();
  m_drawTimes.Clear();
  m_particleSystem.ResetToDefaults();
  m_boxHalfExtents = m_particleSystem.GetSize() * 0.5;
}

void CQuasmirDoc::OnNewDocument() {
  DeleteContents();
  m_pathName.clear();
  m_title = "Untitled";
  m_modified = false;
  m_particleSystem.ResetToDefaults();
  m_boxHalfExtents = Vec3(10, 10, 10);
  ApplyNewDocumentEffect(m_particleSystem);
}

bool CQuasmirDoc::OnOpenDocument(const std::string& path, EffectFileDiagnostics* diagnostics) {
  // A local effect takes the loading, so a file that fails halfway leaves the document as it was.
  ParticleSystem loaded;
  if (!LoadEffectFile(loaded, path, diagnostics)) return false;
  TakeOverEffect(loaded, path);
  return true;
}

void CQuasmirDoc::TakeOverEffect(const ParticleSystem& loaded, const std::string& path) {
  // Clears first, then copies. The box is left at the default size here; RestartEffect sets it
  // from the loaded size.
  DeleteContents();
  // As a reload takes a file over; the texture object is made in the
  // document's effect.
  ApplySnapshot(TakeSnapshot(loaded), m_particleSystem);
  SetPathName(path);
  m_modified = false;
}

bool CQuasmirDoc::OnSaveDocument(const std::string& path, std::string* why, const TextureForSave* texture,
                                 bool copyTexture) {
  ParticleSystem& effect = m_particleSystem;
  // The new name has to be in the effect before it is written, since the file is made from the
  // effect; the old one is kept for a failed save.
  const std::string name = effect.TextureFile;
  if (texture) effect.TextureFile = texture->Name;
  const bool copy = texture && copyTexture;
  if (!SaveEffectWithTexture(effect, path, copy ? texture->Source : "", copy ? texture->Destination : "", why)) {
    effect.TextureFile = name;
    return false;
  }
  // The name now leads to the texture (or to the file the user kept).
  if (texture && (copy || texture->What == TextureForSave::Need::Nothing) && !texture->Destination.empty())
    effect.TextureSource = texture->Destination;
  SetPathName(path);
  m_modified = false;
  return true;
}

void CQuasmirDoc::SetPathName(const std::string& path) {
  m_pathName = path;
  const size_t slash = path.find_last_of('/');
  m_title = slash == std::string::npos ? path : path.substr(slash + 1);
}

bool CQuasmirDoc::TimedUpdate(uint32_t elapsedMs) {
  m_timer.Start();
  int32_t steps = 0;
  // Whole periods only: with 50 ms periods, 120 ms plays 2 and the other 20 ms are not carried
  // over. The call makes one entry in m_updateTimes however many periods it plays.
  for (uint32_t period = 0; period < elapsedMs / kPeriodMilliseconds; ++period) {
    steps += m_effectTime.Advance();
  }
  m_timer.Stop();
  m_updateTimes.Record(m_timer.ElapsedMilliseconds());
  return steps > 0;
}

bool CQuasmirDoc::RestartEffect() {
  m_boxHalfExtents = m_particleSystem.GetSize() * 0.5;
  return m_timeline.Restart();
}

bool CQuasmirDoc::SetTexture(const std::string& path) {
  // The modified flag is set only after a successful load, so a refused file does not make the
  // document look edited.
  if (!m_particleSystem.LoadTexture(path)) return false;
  SetModifiedFlag(true);
  return true;
}
