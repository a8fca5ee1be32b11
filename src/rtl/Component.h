#pragma once

#include <QString>

// A non-visual component of a window: it has a name and completes its loading
// once every component of the window exists. The window owns it and destroys its
// components from the last created to the first.
class TComponent {
public:
    explicit TComponent(QString name) : name_(std::move(name)) {}
    virtual ~TComponent() = default;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    const QString& Name() const noexcept { return name_; }

    // Called once, in creation order, after all components have their settings.
    virtual void Loaded() {}

private:
    QString name_;
};
