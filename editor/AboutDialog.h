#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The small dark panel that the logo in the top bar opens: logo, product and version, credits,
// the processor architecture of the build and a link to the maker's web site. It is shown over a
// DimmingOverlay and hides itself (it is never destroyed by closing) through its close box or
// Escape, then tells its owner through onClose.
class AboutDialog : public juce::Component
{
public:
    // The footer link to the maker's site; its text is the site's host in capitals.
    class WebsiteLink : public juce::Component
    {
    public:
        WebsiteLink();
        ~WebsiteLink() override;

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

        static const juce::URL& address();
        static juce::String text();

        // Opens the address in the default browser; tests replace it so no browser starts.
        std::function<void (const juce::URL&)> openInBrowser;

    private:
        juce::Colour linkColour { 0xff7abec1 };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WebsiteLink)
    };

    AboutDialog();
    ~AboutDialog() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    std::function<void()> onClose;

    bool isCloseHovered() const noexcept { return closeHovered; }
    WebsiteLink& getLink() noexcept { return link; }
    const juce::String& getBuildText() const noexcept { return buildText; }

    // Geometry of a panel of the given size, in its own pixels.
    static juce::Rectangle<float> closeBoxFor (float width, float height);
    static juce::Rectangle<int> logoBoundsFor (int panelWidth, const juce::Image& logo);
    static juce::Rectangle<int> linkBoundsFor (int width, int height);

    // The size the owner gives the panel, in real pixels whatever the window's scale.
    static constexpr int panelWidth = 340;
    static constexpr int panelHeight = 290;

    // The credit rows, key then value, from the top.
    struct InfoRow
    {
        const char* key;
        const char* value;
    };
    static const InfoRow infoRows[4];

    // The processor architecture this binary was built for, as the build row shows it.
    static juce::String architectureOfThisBuild();

private:
    void close();
    void grabFocusWhenShown();
    void drawInfoRow (juce::Graphics&, const InfoRow&, int& rowTop) const;

    juce::Image logo;
    WebsiteLink link;
    juce::String buildText;
    juce::Colour accentColour { 0xff7abec1 };
    bool closeHovered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutDialog)
};

// The translucent layer laid over the whole window behind the About panel. A click on it lifts
// the dimming only; the panel stays open.
class DimmingOverlay : public juce::Component
{
public:
    DimmingOverlay();
    ~DimmingOverlay() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DimmingOverlay)
};
