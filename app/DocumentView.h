#pragma once

// What SingleDocTemplate needs of the one view.
class DocumentView {
 public:
  virtual ~DocumentView() = default;
  // Shows a newly created or opened document.
  virtual void OnInitialUpdate() = 0;
};
