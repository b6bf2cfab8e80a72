#pragma once

#include <functional>
#include <memory>

// A dialog that a page holds but shows only on demand: made, without a parent, the first time it is
// asked for, so that the page's own build does not pay for its widgets and pictures. `prepare` runs once
// on the new dialog, to bring it up to what it would have seen had it been made with the page.
template <typename Dialog> class OnDemand
{
  public:
    OnDemand() = default;
    explicit OnDemand(std::function<void(Dialog&)> prepare) : m_prepare(std::move(prepare)) {}
    OnDemand(const OnDemand&) = delete;
    OnDemand& operator=(const OnDemand&) = delete;

    Dialog& get()
    {
        if (!m_dialog) {
            m_dialog = std::make_unique<Dialog>(nullptr);
            if (m_prepare)
                m_prepare(*m_dialog);
        }
        return *m_dialog;
    }
    Dialog* operator->() { return &get(); }
    bool built() const { return m_dialog != nullptr; }

  private:
    std::unique_ptr<Dialog> m_dialog;
    std::function<void(Dialog&)> m_prepare;
};
