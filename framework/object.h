// Root of the framework's classes: run-time class records and IsKindOf.
#pragma once

// What a class that declares run-time class information tells about itself: its
// name and the record of its base class. There is no dynamic creation.
struct CRuntimeClass {
  const char *m_lpszClassName;
  const CRuntimeClass *m_pBaseClass;

  // True if this class is `base` or derives from it.
  bool IsDerivedFrom(const CRuntimeClass *base) const;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

// First in the class's public section: the class's record and its override of
// GetRuntimeClass. It leaves the access of what follows as it finds it.
#define DECLARE_DYNAMIC(class_name)                                                                          \
  static const CRuntimeClass class##class_name;                                                              \
  const CRuntimeClass *GetRuntimeClass() const override;

// In one source file. The record is constant-initialised, so it is valid during
// static initialisation too.
#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                                       \
  const CRuntimeClass class_name::class##class_name { #class_name, RUNTIME_CLASS(base_class_name) };         \
  const CRuntimeClass *class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

class CObject {
public:
  // Overrides: the run-time class query, then the destructor.
  virtual const CRuntimeClass *GetRuntimeClass() const;
  virtual ~CObject() = default;

  // True if the object's class is `cls` or derives from it; false for a null `cls`.
  bool IsKindOf(const CRuntimeClass *cls) const;

  static const CRuntimeClass classCObject;

protected:
  CObject() = default;
  CObject(const CObject &) = default;
  CObject &operator=(const CObject &) = default;
};
